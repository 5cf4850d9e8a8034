// Broker addresses, sources of passwords, and camera names.
#include "host/outputs/mqtt/address.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "host/base/failure.h"
#include "host/outputs/mqtt/mqtt_options.h"
#include "host/outputs/mqtt/topics.h"
#include "tests/host/program.h"

namespace {

using namespace lm::host::outputs::mqtt;
using program::Folder;

TEST(BrokerAddress, NeedsAHostOnly) {
  const Address address = parse_address("mqtt://broker");
  EXPECT_FALSE(address.encrypted);
  EXPECT_EQ(address.host, "broker");
  EXPECT_EQ(address.port, 1883);
  EXPECT_EQ(address.user, "");
  EXPECT_EQ(address.password, "");
  EXPECT_EQ(address.prefix, "lightmotion");
}

TEST(BrokerAddress, MayHaveEverything) {
  const Address address = parse_address("mqtts://me:p%40ss%2Fw:rd@broker.example:1234/house/garden/");
  EXPECT_TRUE(address.encrypted);
  EXPECT_EQ(address.user, "me");
  EXPECT_EQ(address.password, "p@ss/w:rd");
  EXPECT_EQ(address.host, "broker.example");
  EXPECT_EQ(address.port, 1234);
  EXPECT_EQ(address.prefix, "house/garden");
}

TEST(BrokerAddress, OfAnEncryptedConnectionHasItsOwnDefaultPort) {
  EXPECT_EQ(parse_address("mqtts://broker").port, 8883);
}

TEST(BrokerAddress, TakesTheLastAtSignForTheEndOfThePassword) {
  const Address address = parse_address("mqtt://me:a@b@broker/x@y");
  EXPECT_EQ(address.password, "a@b");
  EXPECT_EQ(address.host, "broker");
  EXPECT_EQ(address.prefix, "x@y");
}

TEST(BrokerAddress, MayBeNumeric) {
  EXPECT_EQ(parse_address("mqtt://192.168.1.5:1884").host, "192.168.1.5");
  EXPECT_EQ(parse_address("mqtt://[fe80::1]:1884/p").host, "fe80::1");
  EXPECT_EQ(parse_address("mqtt://[fe80::1]:1884/p").port, 1884);
  EXPECT_EQ(parse_address("mqtt://[fe80::1]").port, 1883);
}

TEST(BrokerAddress, IsShownWithoutTheAccount) {
  EXPECT_EQ(shown(parse_address("mqtt://me:secret@broker/p")), "mqtt://broker:1883");
  EXPECT_EQ(shown(parse_address("mqtts://[::1]")), "mqtts://[::1]:8883");
}

struct BadAddress {
  const char* text;
  const char* fault;
};

class BadAddresses : public testing::TestWithParam<BadAddress> {};

TEST_P(BadAddresses, AreRefusedWithTheReason) {
  try {
    parse_address(GetParam().text);
    FAIL() << GetParam().text << " was taken";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().fault), std::string::npos) << error.what();
    EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, BadAddresses,
    testing::Values(BadAddress{"", "must start with mqtt://"}, BadAddress{"broker:1883", "must start with"},
                    BadAddress{"http://broker", "must start with"}, BadAddress{"mqtt://", "name is missing"},
                    BadAddress{"mqtt://me:secret@", "name is missing"},
                    BadAddress{"mqtt://me:secret@:1883/x", "name is missing"},
                    BadAddress{"mqtt://b:", "from 1 to 65535"}, BadAddress{"mqtt://b:0", "from 1 to 65535"},
                    BadAddress{"mqtt://b:65536", "from 1 to 65535"},
                    BadAddress{"mqtt://b:18x", "from 1 to 65535"}, BadAddress{"mqtt://[::1", "] after"},
                    BadAddress{"mqtt://[::1]x", "only :PORT"}, BadAddress{"mqtt://b/a/+/c", "+ or #"},
                    BadAddress{"mqtt://b/#", "+ or #"}, BadAddress{"mqtt://me:secret%4@b", "%25"},
                    BadAddress{"mqtt://me:secret%zz@b", "%25"}, BadAddress{"mqtt://me:secret%00@b", "%25"}));

TEST(BrokerPassword, ComesFromTheFileThenTheAddressThenTheEnvironment) {
  const Folder folder;
  program::write(folder / "password", "from file\r\nsecond line\n");
  setenv("LIGHTMOTION_MQTT_PASSWORD", "from environment", 1);
  EXPECT_EQ(broker_address({.address = "mqtt://me@b"}).password, "from environment");
  EXPECT_EQ(broker_address({.address = "mqtt://me:own@b"}).password, "own");
  EXPECT_EQ(broker_address({.address = "mqtt://me:own@b", .password_file = folder / "password"}).password,
            "from file");
  unsetenv("LIGHTMOTION_MQTT_PASSWORD");
  EXPECT_EQ(broker_address({.address = "mqtt://me@b"}).password, "");
}

TEST(BrokerPassword, InAnUnreadableFileIsReportedAtOnce) {
  const Folder folder;
  const auto failure_with = [](const std::string& file) {
    try {
      broker_address({.address = "mqtt://me@b", .password_file = file});
      return std::string("no failure");
    } catch (const lm::host::base::Failure& failure) {
      EXPECT_EQ(failure.status(), lm::host::base::kRefused);
      return std::string(failure.what());
    }
  };
  EXPECT_EQ(failure_with(folder / "none"), (folder / "none") + ": No such file or directory");
  program::write(folder / "empty", "");
  EXPECT_EQ(failure_with(folder / "empty"), (folder / "empty") + ": the file is empty");
}

TEST(CameraName, ComesFromTheSource) {
  EXPECT_EQ(camera_name(""), "builtin");
  EXPECT_EQ(camera_name("/clips/My Street 2.avi"), "my_street_2");
  EXPECT_EQ(camera_name("/dev/video0"), "video0");
  EXPECT_EQ(camera_name("rtsp://192.168.1.20:554/main"), "192_168_1_20_554_main");
  EXPECT_EQ(camera_name("/clips/....avi"), "camera");
  EXPECT_EQ(camera_name(std::string(100, 'a')), std::string(64, 'a'));
}

TEST(CameraName, ContainsNothingOfTheAccount) {
  EXPECT_EQ(camera_name("rtsp://me:secret@cam/main"), "cam_main");
  EXPECT_EQ(camera_name("rtsp://me:se@cret@cam/a@b?password=secret"), "cam_a_b");
}

}  // namespace
