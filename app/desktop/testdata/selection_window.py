#!/usr/bin/python3
# A small Tk program from outside the dictionary: one window whose text is
# selected and has the keyboard focus, as a user leaves a word selected in
# an editor before pressing a hotkey. Ctrl+C copies the selection to the
# clipboard, as Tk's own bindings do.
# Usage: selection_window.py TITLE TEXT
#   A TEXT with a line break is shown in a text box over several lines,
#   otherwise in a one-line entry.
import sys
import tkinter

title, text = sys.argv[1], sys.argv[2]
root = tkinter.Tk()
root.title(title)
root.geometry("+40+40")
if "\n" in text:
    box = tkinter.Text(root, width=30, height=4)
    box.insert("1.0", text)
    box.tag_add("sel", "1.0", "end-1c")
else:
    box = tkinter.Entry(root, width=30)
    box.insert(0, text)
    box.select_range(0, "end")
box.pack(padx=10, pady=10)
box.focus_set()
root.mainloop()
