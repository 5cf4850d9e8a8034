#include "host/base/shown_address.h"

#include <gtest/gtest.h>

#include "host/commands/command_line.h"
#include "host/outputs/mqtt/topics.h"
#include "tests/host/program.h"

namespace {

using namespace lm::host::base;
using namespace lm::host::commands;
using namespace lm::host::outputs;

struct Case {
  const char* name;
  const char* address;
  const char* shown;
};

class ShownAddress : public testing::TestWithParam<Case> {};

TEST_P(ShownAddress, HidesPasswordsAndNothingElse) {
  EXPECT_EQ(shown_address(GetParam().address), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    All, ShownAddress,
    testing::Values(Case{"Account", "rtsp://me:secret@cam:554/main", "rtsp://me:***@cam:554/main"},
                    Case{"AtInThePassword", "rtsp://me:se@cret@cam/main", "rtsp://me:***@cam/main"},
                    Case{"SlashInThePassword", "rtsp://me:se/cret@cam/main", "rtsp://me:***@cam/main"},
                    Case{"UserAlone", "rtsp://me@cam/main", "rtsp://me@cam/main"},
                    Case{"NoUser", "http://:secret@[::1]:80/x", "http://:***@[::1]:80/x"},
                    Case{"Parameters", "http://cam/v?user=me&PWD=secret&channel=2",
                         "http://cam/v?user=me&PWD=***&channel=2"},
                    Case{"LastParameter", "http://cam/v?a&access_token=secret",
                         "http://cam/v?a&access_token=***"},
                    Case{"AtInThePath", "rtsp://cam:554/x@y:z", "rtsp://cam:554/x@y:z"},
                    Case{"NoAccount", "rtsp://[fe80::1]/x", "rtsp://[fe80::1]/x"},
                    Case{"File", "recordings/me:secret@cam?pwd=a.mp4", "recordings/me:secret@cam?pwd=a.mp4"},
                    Case{"Nothing", "", ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Passwords, StayOutOfErrorsAboutTheCommandLine) {
  for (const auto& more : {std::vector<std::string>{"rtsp://me:secret@b/"}, {"--nope=rtsp://me:secret@a/"}}) {
    std::vector<std::string> arguments{"run", "rtsp://me:secret@a/"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const Command command = parse_command_line(arguments);
    EXPECT_EQ(command.status, kRefused);
    EXPECT_EQ(command.text.find("secret"), std::string::npos) << command.text;
    EXPECT_NE(command.text.find("rtsp://me:***@"), std::string::npos) << command.text;
  }
}

TEST(Passwords, StayOutOfTopics) { EXPECT_EQ(mqtt::camera_name("rtsp://me:se/cret@cam/main"), "cam_main"); }

// No server listens on port 1.
TEST(Passwords, StayOutOfErrorsAboutTheSource) {
  const auto outcome = program::run_fake({"rtsp://me:secret@127.0.0.1:1/main"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "lightmotion: rtsp://me:***@127.0.0.1:1/main: Connection refused\n");
  const auto archive = program::run_fake({"rtsp://me:secret@127.0.0.1:1/main", "--out", "/nowhere"});
  EXPECT_EQ(archive.status, 2);
  EXPECT_EQ(archive.errors.find("secret"), std::string::npos) << archive.errors;
}

}  // namespace
