// feedserver: the publishing servers for development on this machine. Prints "feedserver: listening on
// http://127.0.0.1:PORT" once it accepts requests (and writes PORT to --port-file), then serves until it is
// stopped (SIGINT / SIGTERM).
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "FeedServer.h"

namespace {

// A signal handler takes no context argument, so main leaves the server here, and only for as long
// as it may be stopped.
feedserver::FeedServer* running = nullptr;

// Stopping ends the listening loop, which lets wait() in main return and the program finish
// normally.
void onSignal(int) {
    if (running) running->stop();
}

// Empty items between commas are kept, but an empty text gives no items and a trailing comma adds
// none: "a,,b," gives "a", "" and "b".
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) out.push_back(item);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Development server for the ad, promotion and statistics feeds (loopback only)"};
    // These initial values are the defaults, as CLI11 writes a variable only when its option is
    // given.
    int port = 0;
    std::string portFile, networks = "ADMOB,BAIDU", bannerPercent = "100", interstitialPercent = "100";
    std::string links, statsAck = "1", broken;
    int adError = 0, promotionError = 0, entries = 10, delay = 0, httpStatus = 200, sheetTiles = 0;
    bool noBannerKey = false, noInterstitialKey = false;
    cli.add_option("--port", port, "port on 127.0.0.1 (0: a free one)");
    cli.add_option("--port-file", portFile, "write the port to this file once listening");
    cli.add_option("--ad-error", adError, "errorCode of the ad feed");
    cli.add_option("--networks", networks, "ad feed entries, comma-separated (ADMOB,BAIDU)");
    cli.add_option("--banner-percent", bannerPercent, "bannerPercent of every entry");
    cli.add_option("--interstitial-percent", interstitialPercent, "interstitialPercent of every entry");
    cli.add_flag("--no-banner-key", noBannerKey, "leave bannerKey out");
    cli.add_flag("--no-interstitial-key", noInterstitialKey, "leave interstitialKey out");
    cli.add_option("--promotion-error", promotionError, "errorCode of the promotion feed");
    cli.add_option("--promotion-entries", entries, "number of promoted games");
    cli.add_option("--promotion-links", links,
                   "the promotion links, comma-separated (replaces the generated)");
    cli.add_option("--sheet-tiles", sheetTiles, "tiles drawn on the icon sheet (0: one per entry)");
    cli.add_option("--stats-ack", statsAck, "body answered to the statistics POST");
    cli.add_option("--delay", delay, "ms every feed waits before answering");
    cli.add_option("--http-status", httpStatus, "HTTP status of every feed answer");
    cli.add_option("--broken", broken, "answer broken JSON on: ad, promotion, stats or all");
    // Returns from main on a bad option or --help, before a server exists.
    CLI11_PARSE(cli, argc, argv);

    feedserver::FeedAnswers answers;
    answers.adErrorCode = adError;
    // FeedAnswers starts with two entries of its own, which would otherwise precede those from
    // --networks.
    answers.adEntries.clear();
    for (const auto& n : splitCommas(networks)) {
        feedserver::AdEntry e{.adtype = n};
        e.bannerPercent = bannerPercent;
        e.interstitialPercent = interstitialPercent;
        // Unset, not emptied, so that adFeedBody leaves the key out of the JSON altogether.
        if (noBannerKey) e.bannerKey.reset();
        if (noInterstitialKey) e.interstitialKey.reset();
        answers.adEntries.push_back(e);
    }
    answers.promotionErrorCode = promotionError;
    answers.promotionEntries = entries;
    // Any link in this list makes the server ignore promotionEntries, for the feed and for the
    // default tile count.
    if (!links.empty()) answers.promotionLinks = splitCommas(links);
    answers.sheetTiles = sheetTiles;
    answers.statsAck = statsAck;
    // sheetFault is not in the list, so the icon sheet is still answered at once with status 200.
    for (feedserver::Fault* f : {&answers.adFault, &answers.promotionFault, &answers.statsFault}) {
        f->delayMs = delay;
        f->httpStatus = httpStatus;
    }
    // Neither the array nor the object is closed, so a JSON parser fails at the end of the text.
    const std::string brokenBody = "{\"errorCode\": 0, \"result\": [";
    if (broken == "ad" || broken == "all") answers.adFault.body = brokenBody;
    if (broken == "promotion" || broken == "all") answers.promotionFault.body = brokenBody;
    if (broken == "stats" || broken == "all") answers.statsFault.body = "not a number";

    try {
        feedserver::FeedServer server(answers, port);
        // Set before the handlers are installed, so that the first signal they receive finds the
        // server.
        running = &server;
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        // Drawn before the port is announced, so the game's first request for the icons is answered at once.
        server.sheetPng();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the line below is printed.
        if (!portFile.empty()) std::ofstream(portFile) << server.port() << "\n";
        std::printf("feedserver: listening on %s\n", server.host().c_str());
        // Output to a pipe is buffered, and a program waiting for this line would not see it until
        // exit.
        std::fflush(stdout);
        server.wait();
        // Cleared while the server still exists, so a late signal does not reach a destroyed
        // object.
        running = nullptr;
    } catch (const std::exception& e) {
        // A port that cannot be bound ends up here, through the constructor's exception.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
