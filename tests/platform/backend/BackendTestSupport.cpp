/*
 * Gives the backend tests their surroundings: waiting while main-thread callbacks run, throwaway
 * folders, plain file access and a reserved loopback port. Waiting is built on pumpUntil();
 * pumpFor() passes it a condition that never holds, so it runs to the deadline. The folder and the
 * port belong to their objects and are given back in the destructors.
 */
#include "BackendTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/MainThreadQueue.h"

namespace bw::test {

bool pumpUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeoutSeconds));
    for (;;) {
        // Draining comes before the check, so a callback already queued counts even with a
        // time-out of 0. The deadline is looked at last, which gives done() one more try after the
        // final sleep.
        mainThreadQueue().drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void pumpFor(double seconds) {
    pumpUntil([] { return false; }, seconds);
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "busway-backend-XXXXXX").string();
    // mkdtemp() replaces the XXXXXX in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

ReservedPort::ReservedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() below reads back which one it was.
    addr.sin_port = 0;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        throw std::runtime_error("cannot reserve a loopback port");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
}

ReservedPort::~ReservedPort() {
    release();
}

std::string ReservedPort::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void ReservedPort::release() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the port as released, so the destructor does not close a descriptor number that may be
    // in use again by then.
    fd_ = -1;
}

}  // namespace bw::test
