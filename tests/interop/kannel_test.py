#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""pelmora-cli send --via kannel against Kannel itself: bearerbox and smsbox on loopback, with
Kannel's fakesmsc as the SMS centre, all started here with the README's configuration. What
fakesmsc receives is read back through gammu, which must link each recipient's parts into
the picture message; Kannel's refusals, a stopped smsbox and one that never answers must each
fail the recipient with exit status 1, and the password must show nowhere.

usage: kannel_test.py PELMORA_CLI BEARERBOX SMSBOX FAKESMSC README
"""
import atexit
import os
import re
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
import urllib.request

import gammu

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

CLI, BEARERBOX, SMSBOX, FAKESMSC, README = sys.argv[1:6]
tmp = checks.folder("pelmora-kannel-test-")
TEXT = "Hello through Kannel"
RECIPIENTS = ["+441234567001", "+441234567002", "+441234567003"]
BMP = os.path.join(tmp, "logo.bmp")
open(BMP, "wb").write(checks.paint_bmp(checks.wedge_picture()))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# The README's configuration as it is written, on free ports and with its files in here.
README_TEXT = open(README, encoding="utf-8").read()
KANNEL_PART = README_TEXT[README_TEXT.index("### Kannel"):]
CONFIG_TEXT = re.search(r"^```ini\n(group = core\n.*?)^```$", KANNEL_PART, re.M | re.S)[1]
USER = re.search(r"^group = sendsms-user\nusername = (\S+)\npassword = (\S+)$", CONFIG_TEXT,
                 re.M)
USER, PASSWORD = USER[1], USER[2]
ADMIN, BOXES, SMSC, SENDSMS = (free_port() for _ in range(4))
URL = f"http://127.0.0.1:{SENDSMS}/cgi-bin/sendsms"
CONFIG = os.path.join(tmp, "kannel.conf")
ACCESS_LOG = os.path.join(tmp, "access.log")
for written, here in (("13000", ADMIN), ("13001", BOXES), ("13013", SENDSMS),
                      ("port = 10000", f"port = {SMSC}"), ("/var/log/kannel", tmp),
                      ("/var/spool/kannel", tmp)):
    assert written in CONFIG_TEXT, f"the README's configuration has no {written}"
    CONFIG_TEXT = CONFIG_TEXT.replace(written, str(here))
with open(CONFIG, "w") as f:
    f.write(CONFIG_TEXT)

# Nothing the test starts may be reached through a proxy the environment names.
ENV = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
started = []


def start(name, command, **kwargs):
    log = open(os.path.join(tmp, name + ".out"), "wb")
    p = subprocess.Popen(command, cwd=tmp, stdout=log, stderr=subprocess.STDOUT, env=ENV,
                         **kwargs)
    log.close()
    started.append(p)
    return p


def stop(p):
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(timeout=15)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    if p.stdin:
        p.stdin.close()


def stop_all():
    for p in reversed(started):
        stop(p)


# Registered after the folder's removal, so run before it.
atexit.register(stop_all)

def listening(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


def output_of(name):
    return open(os.path.join(tmp, name + ".out"), encoding="latin-1").read()


bearerbox = start("bearerbox", [BEARERBOX, CONFIG])
# smsbox gives up on a bearerbox that is not there yet.
deadline = time.monotonic() + 30
while not listening(BOXES) and bearerbox.poll() is None and time.monotonic() < deadline:
    time.sleep(0.1)
# fakesmsc reads messages to send from its standard input: an open pipe keeps it listening.
fakesmsc = start("fakesmsc", [FAKESMSC, "-H", "127.0.0.1", "-r", str(SMSC)],
                 stdin=subprocess.PIPE)
smsbox = start("smsbox", [SMSBOX, CONFIG])


def status():
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{ADMIN}/status.txt", timeout=2) as r:
            return r.read().decode(errors="replace")
    except OSError:
        return ""


def ready():
    text = status()
    return re.search(r"fake\S*\s.*\(online", text) and re.search(r"smsbox:.*\(on-line", text)


deadline = time.monotonic() + 30
while not ready() and time.monotonic() < deadline:
    assert bearerbox.poll() is None and smsbox.poll() is None, \
        "a Kannel box ended:\n" + output_of("bearerbox") + output_of("smsbox")
    time.sleep(0.2)
assert ready(), "Kannel not ready:\n" + status()


def received():
    """What fakesmsc got: (from, to, header, data) for each message, in order."""
    got = []
    text = output_of("fakesmsc")
    for m in re.finditer(r"Got message \d+: <(\S+) (\S+) udh (\S+) data (\S*)>", text):
        got.append((m[1], m[2], *(urllib.parse.unquote_to_bytes(g.replace("+", " "))
                                   for g in (m[3], m[4]))))
    return got


def wait_for(count):
    deadline = time.monotonic() + 20
    while len(received()) < count and time.monotonic() < deadline:
        time.sleep(0.1)
    return received()


def sent_flags(to):
    """The message class and coding bearerbox's access log gives each part sent to `to`."""
    deadline = time.monotonic() + 10
    while True:
        log = open(os.path.join(tmp, "bearerbox-access.log"), encoding="latin-1").read()
        flags = re.findall(rf"Sent SMS .* \[to:{re.escape(to)}\] \[flags:(-?\d+:-?\d+):", log)
        if len(flags) >= 3 or time.monotonic() > deadline:
            return flags
        time.sleep(0.1)


def send(*args, env=None):
    p = subprocess.run([CLI, "send", "--via", "kannel", *args], capture_output=True,
                       timeout=60, env=dict(ENV, **(env or {})), cwd=tmp)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def credentials(name, mode, text=f"username = {USER}\npassword = {PASSWORD}\n"):
    path = os.path.join(tmp, name)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)
    return path


CREDENTIALS = credentials("kannel.secret", 0o600)


def deliver(sender, header, data):
    """The part as the phone receives it: an SMS-DELIVER PDU of 8-bit data, class 1."""
    digits = sender.lstrip("+")
    semi = (digits + "F" * (len(digits) % 2))
    address = bytes([len(digits), 0x91 if sender.startswith("+") else 0x81])
    address += bytes.fromhex("".join(semi[i + 1] + semi[i] for i in range(0, len(semi), 2)))
    user_data = header + data
    pdu = b"\x00\x44" + address + b"\x00\xf5" + bytes.fromhex("30402441332261")
    return gammu.DecodePDU(pdu + bytes([len(user_data)]) + user_data, True)


def picture_of(parts):
    linked = gammu.LinkSMS([[deliver(s, h, d)] for s, _, h, d in parts])
    assert len(linked) == 1 and len(linked[0]) == 3, f"gammu links {len(linked)} messages"
    entries = gammu.DecodeSMS(linked[0])["Entries"]
    assert [e["ID"] for e in entries] == ["NokiaPictureImageLong"], entries
    return entries[0]["Bitmap"][0]


@checks.case("three recipients: fakesmsc gets each one's three parts, and gammu links them "
             "into the picture message with its picture and text")
def three_recipients():
    recipients = [option for to in RECIPIENTS for option in ("--to", to)]
    status_, out, err = send("--kannel", URL, "--kannel-credentials", CREDENTIALS,
                             "--sender", "12345", *recipients, "--text", TEXT,
                             "--no-signature", BMP)
    assert status_ == 0, (status_, out, err)
    for to in RECIPIENTS:
        assert f"handed to Kannel for {to}: 0: Accepted for delivery" in out, out
    assert out.splitlines()[-1] == "3 recipients: 3 sent, 0 failed", out
    got = wait_for(9)
    assert len(got) == 9, got
    for to in RECIPIENTS:
        parts = [p for p in got if p[1] == to]
        assert [p[0] for p in parts] == ["12345"] * 3, "from --sender"
        headers = [p[2] for p in parts]
        reference = headers[0][9]
        assert headers == [bytes.fromhex("0B0504158A00000003") + bytes([reference, 3, n])
                           for n in (1, 2, 3)], headers
        # bearerbox logs each part it sent with its message class and coding.
        sent = sent_flags(to)
        assert sent == ["1:1"] * 3, f"class and coding {sent}, not 8-bit data of class 1"
        bitmap = picture_of(parts)
        assert bitmap["Text"] == TEXT.ljust(121), bitmap["Text"]
        assert [line.decode() for line in bitmap["XPM"]][3:] == checks.wedge_picture()


@checks.case("the password is in no output and in no line of smsbox's access log")
def password_hidden():
    status_, out, err = send("--kannel", URL, "--to", RECIPIENTS[0], BMP,
                             env={"PELMORA_KANNEL_USER": USER,
                                  "PELMORA_KANNEL_PASSWORD": PASSWORD})
    assert status_ == 0, (status_, out, err)
    assert len(wait_for(12)) == 12, "the message did not reach the SMS centre"
    log = open(ACCESS_LOG, encoding="latin-1").read()
    assert f"send-SMS request added - sender:{USER}:55555" in log, log
    for where, text in (("output", out + err), ("access log", log)):
        assert PASSWORD not in text, f"the password in the {where}"


def silent_listener():
    """A loopback port that takes connections and never answers."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(8)
    atexit.register(s.close)
    return f"http://127.0.0.1:{s.getsockname()[1]}/cgi-bin/sendsms"


def answering_once(answer):
    """A loopback port whose server answers the first request with `answer`, then is gone."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(1)

    def answer_once():
        with s, s.accept()[0] as c:
            request = b""
            while b"\r\n\r\n" not in request:
                request += c.recv(4096)
            head, body = request.split(b"\r\n\r\n", 1)
            length = int(re.search(rb"(?i)content-length: *(\d+)", head)[1])
            while len(body) < length:
                body += c.recv(4096)
            c.sendall(answer)

    threading.Thread(target=answer_once, daemon=True).start()
    return f"http://127.0.0.1:{s.getsockname()[1]}/cgi-bin/sendsms"


def self_signed_https():
    """A TLS listener on loopback whose certificate no authority signed."""
    key, cert = os.path.join(tmp, "tls.key"), os.path.join(tmp, "tls.crt")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(1)

    def handshake_once():
        with s, s.accept()[0] as c:
            try:
                context.wrap_socket(c, server_side=True).close()
            except (ssl.SSLError, OSError):
                pass  # the client gives up on the certificate: what the row wants

    threading.Thread(target=handshake_once, daemon=True).start()
    return f"https://127.0.0.1:{s.getsockname()[1]}/cgi-bin/sendsms"


def stopped_smsbox():
    stop(smsbox)
    return URL


# (name, where the request goes, extra options and environment, what the failure says);
# the stopped smsbox comes last, as the rows after it would find no smsbox.
FAILED = f"{RECIPIENTS[1]} failed: "
FAILURES = [
    ("a wrong password is Kannel's refusal", lambda: URL,
     ([], {"PELMORA_KANNEL_PASSWORD": "wrong-" + PASSWORD}),
     [FAILED, "refused part 1 of 3: Authorization failed for sendsms (HTTP 403)"]),
    ("an answer that repeats the password is not shown",
     lambda: answering_once(b"HTTP/1.1 403 Forbidden\r\nContent-Length: %d\r\n"
                            b"Connection: close\r\n\r\nno user with %s"
                            % (len(PASSWORD) + 13, PASSWORD.encode())), ([], {}),
     [FAILED, "refused part 1 of 3: an answer that holds the password, which is not shown "
      "(HTTP 403)"]),
    ("a one-letter password leaves every other text as it is",
     lambda: f"http://127.0.0.1:{free_port()}/cgi-bin/sendsms",
     ([], {"PELMORA_KANNEL_PASSWORD": "o"}), [FAILED, "Failed to connect to 127.0.0.1 port"]),
    ("credentials the group may read are refused before anything is sent", lambda: URL,
     (["--kannel-credentials", credentials("group.secret", 0o640)], {}),
     ["group.secret", "(mode 0640); chmod 600 it"]),
    ("an smsbox that never answers times out", silent_listener,
     (["--kannel-timeout", "1"], {}), [FAILED, "within 1 s for part 1 of 3"]),
    ("an smsbox gone after the first part: the rest fail, the first is said to be taken",
     lambda: answering_once(b"HTTP/1.1 202 Accepted\r\nContent-Length: 24\r\n"
                            b"Connection: close\r\n\r\n0: Accepted for delivery"), ([], {}),
     [FAILED, "part 2 of 3 did not reach Kannel at http://127.0.0.1:",
      "; Kannel had already taken the parts before it, which may reach the recipient alone"]),
    ("a web server that is not smsbox is not taken for it",
     lambda: answering_once(b"HTTP/1.1 200 OK\r\nContent-Length: 13\r\n"
                            b"Connection: close\r\n\r\n<html></html>"), ([], {}),
     [FAILED, "to part 1 of 3 is not smsbox's (HTTP 200: <html></html>)"]),
    ("https to a certificate no authority signed is refused", self_signed_https, ([], {}),
     [FAILED, "part 1 of 3 did not reach Kannel at https://127.0.0.1:", "certificate"]),
    ("a stopped smsbox refuses the connection", stopped_smsbox, ([], {}),
     [FAILED, "part 1 of 3 did not reach Kannel at http://127.0.0.1:"]),
]
for name, where, (options, env), says in FAILURES:
    def fails(where=where, options=options, env=env, says=says):
        before = len(received())
        given = {"PELMORA_KANNEL_USER": USER, "PELMORA_KANNEL_PASSWORD": PASSWORD, **env}
        status_, out, err = send("--kannel", where(), *options, "--to", RECIPIENTS[1], BMP,
                                 env=given)
        assert status_ == 1, (status_, out, err)
        for part in says:
            assert part in err, err
        secret = given["PELMORA_KANNEL_PASSWORD"]
        assert len(secret) < 4 or secret not in out + err, "the password shown"
        time.sleep(0.5)
        assert len(received()) == before, "a part reached the SMS centre"
    checks.check(name, fails)

# (name, options after send --via kannel, what the usage error says): each is refused with
# exit status 2 before anything is read or sent.
USAGE = [
    ("--via kannel needs the URL", [], "give --kannel URL"),
    ("a password in the URL is refused, not shown",
     ["--kannel", f"http://{USER}:{PASSWORD}@127.0.0.1:{SENDSMS}/cgi-bin/sendsms"],
     "names a user"),
    ("a password in the URL's query is refused, not shown",
     ["--kannel", f"{URL}?password={PASSWORD}"], "has a query or a fragment"),
    ("a URL of another scheme", ["--kannel", "ftp://127.0.0.1/sendsms"],
     "must start with http:// or https://"),
    ("a timeout of 0 seconds", ["--kannel", URL, "--kannel-timeout", "0"],
     '"0" is not a number from 1 to 3600'),
]
for name, options, says in USAGE:
    def refused(options=options, says=says):
        status_, out, err = send(*options, "--to", RECIPIENTS[0], BMP,
                                 env={"PELMORA_KANNEL_USER": USER,
                                      "PELMORA_KANNEL_PASSWORD": PASSWORD})
        assert status_ == 2 and says in err, (status_, err)
        assert PASSWORD not in out + err, "the password shown"
    checks.check(name, refused)


@checks.case("without a credentials file or PELMORA_KANNEL_PASSWORD, send says where they go")
def no_credentials():
    env = {k: v for k, v in ENV.items() if not k.startswith("PELMORA_KANNEL_")}
    p = subprocess.run([CLI, "send", "--via", "kannel", "--kannel", URL, "--to", RECIPIENTS[0],
                        BMP], capture_output=True, text=True, env=env, cwd=tmp, timeout=60)
    assert p.returncode == 2, p
    assert "give --kannel-credentials FILE, or set PELMORA_KANNEL_USER and " \
           "PELMORA_KANNEL_PASSWORD" in p.stderr, p.stderr


checks.finish("kannel: ")
