# SPDX-License-Identifier: GPL-3.0-or-later
"""gammu's dummy phone for the interop checks: its configuration, and the parts it holds."""
import re

import gammu


def write_config(rc, device, section="gammu", logfile=None):
    """A gammurc at `rc` for a dummy phone keeping its messages in the folder `device`."""
    with open(rc, "w") as f:
        f.write(f"[{section}]\ndevice = {device}\nconnection = none\nmodel = dummy\n")
        if logfile:
            f.write(f"logfile = {logfile}\nlogformat = textall\n")


def stored_parts(rc):
    """Every part in the phone's first folder, as python-gammu reads it."""
    sm = gammu.StateMachine()
    sm.ReadConfig(Filename=rc)
    sm.Init()
    parts, location = [], None
    while True:
        try:
            sms = (sm.GetNextSMS(Start=True, Folder=0) if location is None
                   else sm.GetNextSMS(Location=location, Folder=0))
        except gammu.ERR_EMPTY:
            break
        location = sms[0]["Location"]
        parts.append(sms)
    sm.Terminate()
    return parts


def logged_parts(log):
    """What gammu handed the dummy driver to send, from its textall log."""
    text = open(log, encoding="utf-8", errors="replace").read()
    blocks = text.split("SMS Submit\n")[1:]
    parts = []
    for block in blocks:
        number = re.search(r'Recipient number "([^"]*)"', block).group(1)
        centre = re.search(r'SMSC number "([^"]*)"', block).group(1)
        dumps = re.split(r"UDH, length \d+\n|8 bit SMS, length \d+\n", block)

        def hexdump(chunk):
            data = bytearray()
            for line in chunk.strip("\n").split("\n"):
                if not re.match(r"[0-9A-F]{2}.\|", line):
                    break
                for i in range(16):
                    cell = line[4 * i:4 * i + 2]
                    if not re.fullmatch("[0-9A-F]{2}", cell):
                        break
                    data.append(int(cell, 16))
                    if line[4 * i + 3:4 * i + 4] != "|":
                        break
            return bytes(data)
        parts.append((number, centre, hexdump(dumps[1]), hexdump(dumps[2])))
    return parts
