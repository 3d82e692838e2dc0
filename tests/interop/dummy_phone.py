# SPDX-License-Identifier: GPL-3.0-or-later
"""gammu's dummy phone for the interop checks: its configuration, and the parts it holds."""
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
