# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
'''python3-dbusmock's systemd-timedated template, with SetTime answers that
can be held back until a test releases them, as polkit holds them while the
user is at the password prompt.

Parameters: those of dbusmock's timedated template, and
  HoldSetTime  true: every SetTime call is logged and then waits for
               ReleaseSetTime; false (the default): it is answered at once.
Control methods on org.freedesktop.DBus.Mock:
  HeldSetTimeCalls() -> u                  calls waiting for their answer
  ReleaseSetTime(s name, s message) -> u   answers the oldest waiting call:
                                           success when name is empty, else
                                           the D-Bus error name with message;
                                           returns how many still wait
'''

import dbus
import dbusmock.mockobject
from dbusmock.templates import timedated

BUS_NAME = timedated.BUS_NAME
MAIN_OBJ = timedated.MAIN_OBJ
MAIN_IFACE = timedated.MAIN_IFACE
SYSTEM_BUS = timedated.SYSTEM_BUS


def load(mock, parameters):
    timedated.load(mock, parameters)
    if not parameters.get('HoldSetTime', False):
        return
    mock.held_set_time = []

    @dbus.service.method(MAIN_IFACE, in_signature='xbb', out_signature='',
                         async_callbacks=('reply', 'error'))
    def SetTime(self, usec, relative, interactive, reply, error):  # pylint: disable=unused-argument
        self.held_set_time.append((reply, error))

    # Installed the way dbusmock installs a template's own methods, so that the
    # call lands in the mock's log like any other ("SetTime -1500000 True True").
    logged = dbusmock.mockobject.loggedmethod(mock, SetTime)
    setattr(mock.__class__, 'SetTime', logged)
    mock.methods[MAIN_IFACE]['SetTime'] = ('xbb', '', '', logged)

    def held_calls(self):
        return dbus.UInt32(len(self.held_set_time))

    def release(self, name, message):
        if not self.held_set_time:
            raise dbus.exceptions.DBusException('no SetTime call is waiting',
                                                name='org.freedesktop.DBus.Mock.NothingHeld')
        reply, error = self.held_set_time.pop(0)
        if name:
            error(dbus.exceptions.DBusException(message, name=name))
        else:
            reply()
        return dbus.UInt32(len(self.held_set_time))

    mock.AddMethod(dbusmock.mockobject.MOCK_IFACE, 'HeldSetTimeCalls', '', 'u', held_calls)
    mock.AddMethod(dbusmock.mockobject.MOCK_IFACE, 'ReleaseSetTime', 'ss', 'u', release)
