// Stands in for the engine from a recorded reply: `status` is answered with the
// line of the file named by the first argument, every other request with an
// empty result. The reply is written in one piece, as the engine writes it.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

static void put(const std::string& s)
{
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: replay_engine STATUS-REPLY-FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string status = text.str();
    while (!status.empty() && (status.back() == '\n' || status.back() == '\r'))
        status.pop_back();
    status.push_back('\n');

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find("\"method\":\"status\"") != std::string::npos)
            put(status);
        else
            put("{\"ok\":true,\"result\":{}}\n");
    }
    return 0;
}
