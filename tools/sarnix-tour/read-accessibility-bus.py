#!/usr/bin/env python3
# Reads a program's windows from the desktop's accessibility bus (AT-SPI) as a screen reader's
# library does, and prints what it hears as JSON on one line:
#
#   read-accessibility-bus.py PID [--wait SECONDS]
#
#   {"objects": [{"id": "2147483650", "role": "combo box", "name": "Stress", "focusable": true,
#                 "text": "kPa", "selected": ["kPa"]}, ...]}
#
# Every object that shows is listed with its role, its name, whether it takes the focus, its
# text where it offers text, for a combo box the items its list marks selected and, for a page
# tab list, the tabs that show ("tabs") and those marked selected ("selected"); a check box's,
# radio button's or toggle button's tick ("checked"); a table's column headers as a screen reader
# asks for them ("columns": for each column the name of its header object, null where there is
# none, and its description). "id" is the last part of its object path. Tables' and lists' cells
# are not gone into (only a combo box's list is). Waits up to --wait seconds (10) for the program to appear on the bus; exits 3 when it
# does not, 2 when the bus cannot be read.
import json
import sys
import time

try:
    import gi
    gi.require_version('Atspi', '2.0')
    from gi.repository import Atspi
except (ImportError, ValueError) as error:
    print('the AT-SPI library for Python is missing: %s' % error, file=sys.stderr)
    sys.exit(2)

CELL_HOLDERS = {'table', 'tree table', 'list', 'tree', 'list box'}
CHECKABLE = {'check box', 'radio button', 'toggle button', 'check menu item', 'radio menu item'}


def application(pid, wait):
    deadline = time.monotonic() + wait
    while True:
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.2)


def selected_items(combo):
    names = []
    for index in range(combo.get_child_count()):
        holder = combo.get_child_at_index(index)
        if holder is None or holder.get_role_name() not in CELL_HOLDERS:
            continue
        for item_index in range(holder.get_child_count()):
            item = holder.get_child_at_index(item_index)
            if item is not None and item.get_state_set().contains(Atspi.StateType.SELECTED):
                names.append(item.get_name())
    return names


def shown_tabs(row):
    shown, selected = [], []
    for index in range(row.get_child_count()):
        tab = row.get_child_at_index(index)
        if tab is None or tab.get_role_name() != 'page tab':
            continue
        states = tab.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING):
            continue
        shown.append(tab.get_name())
        if states.contains(Atspi.StateType.SELECTED):
            selected.append(tab.get_name())
    return shown, selected


def columns(table):
    heard = []
    for column in range(Atspi.Table.get_n_columns(table)):
        header = Atspi.Table.get_column_header(table, column)
        heard.append({'header': header.get_name() if header is not None else None,
                      'description': Atspi.Table.get_column_description(table, column)})
    return heard


def walk(node, found):
    states = node.get_state_set()
    role = node.get_role_name()
    if role != 'application' and not states.contains(Atspi.StateType.SHOWING):
        return
    entry = {
        'id': node.path.rsplit('/', 1)[-1],
        'role': role,
        'name': node.get_name(),
        'focusable': states.contains(Atspi.StateType.FOCUSABLE),
    }
    if 'Text' in node.get_interfaces():
        entry['text'] = Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
    if role == 'combo box':
        entry['selected'] = selected_items(node)
    if role == 'page tab list':
        entry['tabs'], entry['selected'] = shown_tabs(node)
    if role in CHECKABLE:
        entry['checked'] = states.contains(Atspi.StateType.CHECKED)
    if 'Table' in node.get_interfaces():
        entry['columns'] = columns(node)
    found.append(entry)
    if role in CELL_HOLDERS:
        return
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            walk(child, found)


def main():
    if len(sys.argv) < 2:
        print('usage: read-accessibility-bus.py PID [--wait SECONDS]', file=sys.stderr)
        return 2
    pid = int(sys.argv[1])
    wait = float(sys.argv[sys.argv.index('--wait') + 1]) if '--wait' in sys.argv else 10.0
    try:
        app = application(pid, wait)
        if app is None:
            print('the program (process %d) is not on the accessibility bus' % pid, file=sys.stderr)
            return 3
        found = []
        walk(app, found)
    except Exception as error:
        print('the accessibility bus could not be read: %s' % error, file=sys.stderr)
        return 2
    json.dump({'objects': found}, sys.stdout)
    sys.stdout.write('\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
