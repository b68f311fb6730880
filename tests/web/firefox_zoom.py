#!/usr/bin/env python3
"""Writes a Firefox profile's content-prefs.sqlite holding a default page zoom for every site,
as Firefox's settings page stores it: usage: firefox_zoom.py FILE ZOOM. Firefox has no pref for
it, and its zoom keys belong to the browser's own window, which a headless browser driven over
WebDriver BiDi does not send keys to."""
import sqlite3
import sys

# The schema Firefox creates (version 6); a file of that version is taken as it is.
SCHEMA = """
CREATE TABLE groups (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE settings (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE prefs (id INTEGER PRIMARY KEY, groupID INTEGER REFERENCES groups(id),
    settingID INTEGER NOT NULL REFERENCES settings(id), value BLOB,
    timestamp INTEGER NOT NULL DEFAULT 0);
CREATE INDEX groups_idx ON groups(name);
CREATE INDEX settings_idx ON settings(name);
CREATE INDEX prefs_idx ON prefs(timestamp, groupID, settingID);
PRAGMA user_version = 6;
"""

db = sqlite3.connect(sys.argv[1])
db.executescript(SCHEMA)
db.execute("INSERT INTO settings (id, name) VALUES (1, 'browser.content.full-zoom')")
# groupID NULL: the global default, not one site's.
db.execute("INSERT INTO prefs (groupID, settingID, value) VALUES (NULL, 1, ?)", (float(sys.argv[2]),))
db.commit()
