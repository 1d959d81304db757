#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

// Passes TCP connections on to a server's local socket, holding what goes
// each way for `delay` (none: the network between adds it), as a slower
// network would: what the program waits for at each round trip.
class DelayRelay {
public:
    using Clock = std::chrono::steady_clock;

    DelayRelay(const std::string& listenAddress, const std::string& serverSocket, std::chrono::microseconds delay)
        : m_serverSocket(serverSocket), m_delay(delay)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, listenAddress.c_str(), &address.sin_addr);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listener, 8) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_accepting = std::thread([this] { accept(); });
    }
    ~DelayRelay()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_accepting.joinable())
            m_accepting.join();
        for (std::thread& pump : m_pumps)
            pump.join();
        ::close(m_listener);
    }
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    // 0 when it could not listen.
    int port() const { return m_port; }

private:
    struct Held {
        Clock::time_point due;
        std::string bytes;
    };

    void accept()
    {
        for (;;) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0 || m_stopping)
                return;
            const int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, m_serverSocket.c_str(), sizeof address.sun_path - 1);
            if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            m_pumps.emplace_back([this, client, server] { pump(client, server); });
        }
    }

    void pump(int client, int server)
    {
        std::deque<Held> toServer, toClient;
        char buffer[65536];
        while (!m_stopping) {
            const Clock::time_point now = Clock::now();
            Clock::time_point next = now + std::chrono::milliseconds(50);
            for (const std::deque<Held>* held : {&toServer, &toClient})
                if (!held->empty() && held->front().due < next)
                    next = held->front().due;
            const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(next > now ? next - now : Clock::duration{});
            const timespec timeout{time_t(wait.count() / 1000000000), long(wait.count() % 1000000000)};
            pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::ppoll(ends, 2, &timeout, nullptr) < 0)
                break;
            bool closed = false;
            for (int i = 0; i < 2; ++i) {
                if (!ends[i].revents)
                    continue;
                const ssize_t n = ::read(ends[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    closed = true;
                    break;
                }
                (i == 0 ? toServer : toClient).push_back({Clock::now() + m_delay, std::string(buffer, size_t(n))});
            }
            if (closed)
                break;
            const auto deliver = [](std::deque<Held>& held, int to) {
                while (!held.empty() && held.front().due <= Clock::now()) {
                    const std::string& bytes = held.front().bytes;
                    for (size_t done = 0; done < bytes.size();) {
                        const ssize_t n = ::write(to, bytes.data() + done, bytes.size() - done);
                        if (n <= 0)
                            return false;
                        done += size_t(n);
                    }
                    held.pop_front();
                }
                return true;
            };
            if (!deliver(toServer, server) || !deliver(toClient, client))
                break;
        }
        ::close(client);
        ::close(server);
    }

    std::string m_serverSocket;
    std::chrono::microseconds m_delay;
    int m_listener = -1;
    int m_port = 0;
    std::atomic_bool m_stopping{false};
    std::thread m_accepting;
    std::vector<std::thread> m_pumps;
};
