// A scripted stand-in for the engine, driven by its first argument:
//   echo        one reply per request, carrying the request's id
//   two         the first request is answered with two reply lines at once
//   split       each reply is written in three pieces with pauses between
//   exit3       answers three requests, then exits
//   silentexit  reads one request and exits without answering
//   env         answers with the value of DATEWRIGHT_SETTINGS_DIR
//   long        each reply carries a 1 MB text of two-byte characters and is
//               written in pieces of 4,099 bytes
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

static std::string idOf(const std::string& line)
{
    const auto at = line.find("\"id\":");
    if (at == std::string::npos)
        return "0";
    auto end = line.find_first_of(",}", at);
    return line.substr(at + 5, end - at - 5);
}

static void put(const std::string& s)
{
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "echo";
    std::string line;
    int answered = 0;
    while (std::getline(std::cin, line)) {
        const std::string reply = "{\"ok\":true,\"result\":{\"id\":" + idOf(line) + "}}\n";
        if (mode == "silentexit")
            return 0;
        if (mode == "two" && answered == 0) {
            put(reply + "{\"ok\":true,\"result\":{\"second\":true}}\n");
            std::getline(std::cin, line); // the second request finds its reply waiting
        } else if (mode == "split") {
            const size_t third = reply.size() / 3;
            put(reply.substr(0, third));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            put(reply.substr(third, third));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            put(reply.substr(2 * third));
        } else if (mode == "long") {
            std::string text;
            for (int i = 0; i < 500000; ++i)
                text += "\xc3\xa9"; // é
            const std::string big = "{\"ok\":true,\"result\":{\"id\":" + idOf(line) + ",\"text\":\"" + text + "\"}}\n";
            for (size_t at = 0; at < big.size(); at += 4099)
                put(big.substr(at, 4099));
        } else if (mode == "env") {
            const char* dir = std::getenv("DATEWRIGHT_SETTINGS_DIR");
            put(std::string("{\"ok\":true,\"result\":{\"set\":") + (dir ? "true" : "false") + ",\"dir\":\"" +
                (dir ? dir : "") + "\"}}\n");
        } else {
            put(reply);
        }
        ++answered;
        if (mode == "exit3" && answered == 3)
            return 0;
    }
    return 0;
}
