// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A DTLS 1.2 server with a pre-shared key, on OpenSSL alone, standing in for a Hue bridge's stream port
// in the forwarding test: it takes one client at a time, accepts only PSK-AES128-GCM-SHA256 with the
// given identity and key, and prints one line per event, flushed at once:
//   handshake ok CIPHER | handshake failed REASON | message SECONDS HEX | closed | idle
// SECONDS is CLOCK_MONOTONIC. After a client closes, fails, does not finish its handshake within 2 s
// (a client with another key: DTLS drops the records it cannot decrypt, so that looks like silence) or
// stays silent for 15 s, it waits for the next.
// Run only inside a test's own network namespace.
//
// usage: tintora_test_dtls_psk_server ADDRESS PORT IDENTITY KEY-HEX

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_identity;
std::vector<unsigned char> g_key;

unsigned int serverPsk(SSL *, const char *identity, unsigned char *psk, unsigned int maxLength)
{
    if (!identity || g_identity != identity || g_key.size() > maxLength)
        return 0;
    std::memcpy(psk, g_key.data(), g_key.size());
    return unsigned(g_key.size());
}

double now()
{
    timespec time {};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

std::string lastError()
{
    const unsigned long code = ERR_get_error();
    if (code == 0)
        return "no OpenSSL error (timed out or closed)";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s ADDRESS PORT IDENTITY KEY-HEX\n", argv[0]);
        return 2;
    }
    g_identity = argv[3];
    const std::string hex = argv[4];
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        g_key.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));

    SSL_CTX *context = SSL_CTX_new(DTLS_server_method());
    SSL_CTX_set_min_proto_version(context, DTLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(context, DTLS1_2_VERSION);
    if (SSL_CTX_set_cipher_list(context, "PSK-AES128-GCM-SHA256") != 1) {
        std::fprintf(stderr, "no PSK-AES128-GCM-SHA256 in this OpenSSL\n");
        return 1;
    }
    SSL_CTX_set_psk_server_callback(context, serverPsk);

    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[2])));
    if (inet_pton(AF_INET, argv[1], &local.sin_addr) != 1) {
        std::fprintf(stderr, "not an IPv4 address: %s\n", argv[1]);
        return 2;
    }
    for (;;) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
            std::perror("bind");
            return 1;
        }
        // The first datagram says who the client is; the socket then talks to it alone.
        char peek;
        sockaddr_in peer {};
        socklen_t peerLength = sizeof peer;
        if (recvfrom(fd, &peek, 1, MSG_PEEK, reinterpret_cast<sockaddr *>(&peer), &peerLength) < 0 ||
            connect(fd, reinterpret_cast<sockaddr *>(&peer), peerLength) != 0) {
            close(fd);
            continue;
        }
        BIO *bio = BIO_new_dgram(fd, BIO_CLOSE);
        timeval handshakeTimeout { 2, 0 };
        BIO_ctrl(bio, BIO_CTRL_DGRAM_SET_RECV_TIMEOUT, 0, &handshakeTimeout);
        BIO_ctrl(bio, BIO_CTRL_DGRAM_SET_CONNECTED, 0, &peer);
        SSL *ssl = SSL_new(context);
        SSL_set_bio(ssl, bio, bio);
        if (SSL_accept(ssl) != 1) {
            std::printf("handshake failed %s\n", lastError().c_str());
            std::fflush(stdout);
            SSL_free(ssl);
            continue;
        }
        timeval idleTimeout { 15, 0 };
        BIO_ctrl(bio, BIO_CTRL_DGRAM_SET_RECV_TIMEOUT, 0, &idleTimeout);
        std::printf("handshake ok %s\n", SSL_get_cipher_name(ssl));
        std::fflush(stdout);
        unsigned char buffer[2048];
        for (;;) {
            const int size = SSL_read(ssl, buffer, sizeof buffer);
            if (size > 0) {
                std::printf("message %.6f ", now());
                for (int i = 0; i < size; ++i)
                    std::printf("%02x", buffer[i]);
                std::printf("\n");
                std::fflush(stdout);
                continue;
            }
            const int error = SSL_get_error(ssl, size);
            std::printf(error == SSL_ERROR_ZERO_RETURN ? "closed\n" : "idle\n");
            std::fflush(stdout);
            break;
        }
        SSL_free(ssl);
        ERR_clear_error();
    }
}
