// The photo link end to end: photolink listens on a free loopback port, a headless game run with "ip.txt"
// in its application folder starts as a player starts it, its application frame connects the link in debug
// mode and answers photolink's own request and the F2 key, and photolink writes both pictures with the
// application id.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "support/TempDir.h"
#include "system/GameInfo.h"

namespace fs = std::filesystem;

TEST(PhotoLinkEndToEnd, ToolReceivesRealPngsFromAHeadlessRun) {
    const fs::path bin = fs::path(DRESSUP_BINARY_DIR) / "bin";
    const fs::path appSource = DRESSUP_APP_DIR;
    if (!fs::exists(bin / "dressup") || !fs::exists(bin / "photolink") ||
        !fs::exists(appSource / "main.dmod"))
        GTEST_SKIP() << "needs the program, photolink and a baked application folder";
    testsupport::TempDir dir;
    const fs::path app = dir / "app", out = dir / "out";
    fs::create_directories(app);
    for (const char* entry : {"application.xml", "deploy.properties", "main.dmod", "fonts", "assets"})
        if (fs::exists(appSource / entry))
            fs::copy(appSource / entry, app / entry, fs::copy_options::recursive);
    std::ofstream(app / "ip.txt") << "10.0.0.1\n";  // the link ignores what the file says
    std::ofstream(dir / "photo.script") << "until log:PHOTO LINK: connected 20000\n"
                                           "until log:length of body 5000\nkey 113\n"
                                           "until log:length of body 5000\nwait 300\nquit\n";

    const std::string tool = (bin / "photolink").string() + " --port 0 --port-file " +
                             (dir / "port").string() + " --out " + out.string() +
                             " --request --count 2 --timeout 60000 > " + (dir / "photolink.log").string() +
                             " 2>&1; echo $? > " + (dir / "tool-rc").string();
    std::thread toolThread([tool] { std::system(tool.c_str()); });
    for (int i = 0; i < 500 && !fs::exists(dir / "port"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dir / "port"));
    std::string port;
    std::ifstream(dir / "port") >> port;

    const std::string game = (bin / "dressup").string() + " --headless --app-dir " + app.string() +
                             " --storage-dir " + (dir / "storage").string() +
                             " --set photolink.port=" + port + " --script " +
                             (dir / "photo.script").string() + " > " + (dir / "game.log").string() + " 2>&1";
    const int gameStatus = std::system(game.c_str());
    toolThread.join();
    auto text = [&](const char* name) {
        std::ifstream f(dir / name);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    EXPECT_EQ(gameStatus, 0) << text("game.log");
    EXPECT_EQ(text("tool-rc"), "0\n") << text("photolink.log");
    for (int n : {1, 2}) {
        const fs::path picture = out / (dressup::GameInfo::app_id + "-" + std::to_string(n) + ".png");
        const auto bytes = runtime::Files::read(picture);
        ASSERT_TRUE(bytes.ok()) << picture << "\n" << text("photolink.log");
        const auto decoded = runtime::decodeImage(bytes.bytes);
        EXPECT_TRUE(decoded.ok()) << decoded.error;
        EXPECT_GT(decoded.image.width, 0);
    }
}
