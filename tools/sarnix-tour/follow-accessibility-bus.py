#!/usr/bin/env python3
# Follows the desktop's accessibility bus (AT-SPI) as a screen reader does while it runs: it
# listens for the focus moving, windows activating and items being selected. While any listener
# is registered on the bus, Qt's bridge holds back every key typed in the program, offers it to
# the bus and hands it to the program afterwards, as it does on a screen reader's desktop; the
# tours then get their keys that way.
#
#   follow-accessibility-bus.py READY_FILE
#
# Writes READY_FILE once its listeners are registered, then runs until it is ended. Exits 2 when
# the bus's client library is missing or the bus cannot be listened to.
import sys

try:
    import gi
    gi.require_version('Atspi', '2.0')
    from gi.repository import Atspi
except (ImportError, ValueError) as error:
    print('the AT-SPI library for Python is missing: %s' % error, file=sys.stderr)
    sys.exit(2)

EVENTS = ('object:state-changed:focused', 'window:activate', 'object:state-changed:selected')


def main():
    if len(sys.argv) != 2:
        print('usage: follow-accessibility-bus.py READY_FILE', file=sys.stderr)
        return 2
    listener = Atspi.EventListener.new(lambda event: None)
    try:
        for name in EVENTS:
            listener.register(name)
    except Exception as error:
        print('the accessibility bus cannot be listened to: %s' % error, file=sys.stderr)
        return 2
    with open(sys.argv[1], 'w') as ready:
        ready.write('listening\n')
    Atspi.event_main()
    return 0


if __name__ == '__main__':
    sys.exit(main())
