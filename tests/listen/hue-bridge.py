#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A stand-in for a Hue bridge's HTTPS side (CLIP v1 pairing, CLIP v2 entertainment configurations),
for the forwarding test: the real bridge cannot run here. It answers as the bridge does, with the
certificate it is given, and writes one JSON line per request (method, path, body, whether the
application key was right) to LOG. Run only inside a test's own network namespace.

usage: hue-bridge.py ADDRESS CERT KEY LOG USERNAME CLIENTKEY CONFIG-ID PRESSES
The link button counts as pressed from the PRESSES+1st pairing request on; before that the bridge
answers error 101. One entertainment configuration, CONFIG-ID, with channels 0, 1 and 2.
"""
import http.server
import json
import ssl
import sys
import threading


def main():
    address, cert, key, log_path, username, clientkey, config_id, presses = sys.argv[1:]
    presses = int(presses)
    lock = threading.Lock()
    state = {"pair_requests": 0, "status": "inactive"}
    log = open(log_path, "a", encoding="utf-8")
    config_path = "/clip/v2/resource/entertainment_configuration"

    def configuration():
        return {"id": config_id, "type": "entertainment_configuration",
                "metadata": {"name": "Tintora test area"}, "status": state["status"],
                "channels": [{"channel_id": n, "members": []} for n in range(3)]}

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def answer(self, status, body):
            data = json.dumps(body).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def handle_any(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length).decode() if length else ""
            authorised = self.headers.get("hue-application-key") == username
            with lock:
                log.write(json.dumps({"method": self.command, "path": self.path, "body": body,
                                      "authorised": authorised}) + "\n")
                log.flush()
                if self.command == "POST" and self.path == "/api":
                    state["pair_requests"] += 1
                    if state["pair_requests"] <= presses:
                        return self.answer(200, [{"error": {"type": 101, "address": "",
                                                            "description": "link button not pressed"}}])
                    return self.answer(200, [{"success": {"username": username,
                                                          "clientkey": clientkey}}])
                if not self.path.startswith(config_path):
                    return self.answer(404, {"errors": [{"description": "not found"}], "data": []})
                if not authorised:
                    return self.answer(403, {"errors": [{"description": "unauthorized user"}],
                                             "data": []})
                if self.command == "GET" and self.path == config_path:
                    # A second configuration as a hostile device would name it: control sequences that
                    # would retitle and clear the terminal, and a direction override.
                    hostile = {"id": "evil\x1b[2J\u202e", "type": "entertainment_configuration",
                               "metadata": {"name": "Living \x1b]0;pwned\x07\x1b[2J"},
                               "status": "inactive", "channels": []}
                    return self.answer(200, {"errors": [], "data": [configuration(), hostile]})
                if self.path != config_path + "/" + config_id:
                    return self.answer(404, {"errors": [{"description": "not found"}], "data": []})
                if self.command == "GET":
                    return self.answer(200, {"errors": [], "data": [configuration()]})
                if self.command == "PUT":
                    action = json.loads(body or "{}").get("action")
                    if action not in ("start", "stop"):
                        return self.answer(400, {"errors": [{"description": "invalid action"}],
                                                 "data": []})
                    state["status"] = "active" if action == "start" else "inactive"
                    return self.answer(200, {"errors": [], "data": [
                        {"rid": config_id, "rtype": "entertainment_configuration"}]})
                return self.answer(405, {"errors": [{"description": "method not allowed"}], "data": []})

        do_GET = do_PUT = do_POST = handle_any

    server = http.server.ThreadingHTTPServer((address, 443), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
