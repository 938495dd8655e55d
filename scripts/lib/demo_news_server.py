#!/usr/bin/env python3
"""The demo's news server: one newsgroup served read-only on 127.0.0.1.

Needs no root and no news system: it reads an rnews batch ("#! rnews N"
lines, each followed by an article of N bytes), numbers the articles from 1
and answers the reader commands that fhr sends (MODE READER, CAPABILITIES,
GROUP, HDR/XHDR subject, ARTICLE, QUIT). It writes the port it listens on to
PORT_FILE and serves until it is stopped.

    demo_news_server.py BATCH GROUP PORT_FILE
"""
import socketserver
import sys


def read_batch(path):
    articles = []
    with open(path, "rb") as batch:
        data = batch.read()
    pos = 0
    while pos < len(data):
        end = data.index(b"\n", pos)
        header = data[pos:end].split()
        if len(header) != 3 or header[:2] != [b"#!", b"rnews"]:
            raise SystemExit("not an rnews batch at byte %d" % pos)
        size = int(header[2])
        articles.append(data[end + 1:end + 1 + size].replace(b"\r\n", b"\n"))
        pos = end + 1 + size
        while pos < len(data) and data[pos:pos + 1] == b"\n":
            pos += 1
    return articles


def subject_of(article):
    head = article.split(b"\n\n", 1)[0]
    for line in head.split(b"\n"):
        if line.lower().startswith(b"subject:"):
            return line[8:].strip()
    return b""


def dot_stuffed(article):
    lines = article.rstrip(b"\n").split(b"\n")
    return b"".join((b"." + line if line.startswith(b".") else line) + b"\r\n" for line in lines)


class Reader(socketserver.StreamRequestHandler):
    def send(self, text):
        self.wfile.write(text if isinstance(text, bytes) else text.encode())

    def handle(self):
        articles, group = self.server.articles, self.server.group
        self.send("200 demo news server ready (posting not allowed)\r\n")
        for raw in self.rfile:
            words = raw.decode("latin-1").strip().split()
            if not words:
                continue
            verb = words[0].upper()
            if verb == "QUIT":
                self.send("205 bye\r\n")
                return
            if verb == "MODE":
                self.send("201 reader mode, posting not allowed\r\n")
            elif verb == "CAPABILITIES":
                self.send("101 Capability list:\r\nVERSION 2\r\nREADER\r\nHDR\r\n.\r\n")
            elif verb == "GROUP":
                if len(words) < 2 or words[1] != group:
                    self.send("411 no such group\r\n")
                else:
                    self.send("211 %d 1 %d %s\r\n" % (len(articles), len(articles), group))
            elif verb in ("HDR", "XHDR") and len(words) == 3 and words[1].lower() == "subject":
                first, _, last = words[2].partition("-")
                low = int(first) if first.isdigit() else 1
                high = int(last) if last.isdigit() else len(articles)
                reply = [b"225 headers follow\r\n" if verb == "HDR" else b"221 headers follow\r\n"]
                for number in range(max(low, 1), min(high, len(articles)) + 1):
                    reply.append(b"%d %s\r\n" % (number, subject_of(articles[number - 1])))
                self.send(b"".join(reply) + b".\r\n")
            elif verb == "ARTICLE" and len(words) == 2 and words[1].isdigit():
                number = int(words[1])
                if not 1 <= number <= len(articles):
                    self.send("423 no such article\r\n")
                else:
                    self.send(b"220 %d <%d@demo.invalid> article\r\n" % (number, number) +
                              dot_stuffed(articles[number - 1]) + b".\r\n")
            else:
                self.send("500 command not recognized\r\n")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    server = Server(("127.0.0.1", 0), Reader)
    server.articles = read_batch(sys.argv[1])
    server.group = sys.argv[2]
    with open(sys.argv[3], "w") as port_file:
        port_file.write("%d\n" % server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
