#!/usr/bin/env python3
"""Writes an import file of about SIZE_MB megabytes for the import benchmark.
  make_import_input.py KIND SIZE_MB FILE
KIND: gift, aiken, moodlexml, csv (many questions of German text), cr (only
CR characters), onetext (Moodle XML with one question whose text is the
whole file, as HTML in CDATA)."""
import sys

kind, size, path = sys.argv[1], int(float(sys.argv[2]) * 1_000_000), sys.argv[3]
text = "Welche Stadt an der Elbe ist größer als Dresden, aber kleiner als Berlin – Hamburg?"
answers = ["Hamburg an der Elbe", "Magdeburg an der Elbe", "Dessau an der Mulde", "Wittenberg an der Elbe"]

def block(i):
    if kind == "gift":
        return f"::F{i}::[html]<p>{text} <b>{i}</b></p> {{\n\t=" + "\n\t~".join(answers) + "\n}\n\n"
    if kind == "aiken":
        return f"{text} {i}\r\n" + "".join(f"{chr(65 + k)}) {a}\r\n" for k, a in enumerate(answers)) + "ANSWER: A\r\n\r\n"
    if kind == "moodlexml":
        out = (f'<question type="multichoice"><name><text>F{i}</text></name>'
               f'<questiontext format="html"><text><![CDATA[<p>{text} <b>{i}</b></p>]]></text></questiontext>')
        for k, a in enumerate(answers):
            out += f'<answer fraction="{100 if k == 0 else 0}" format="html"><text>{a}</text></answer>'
        return out + "<single>true</single></question>\n"
    if kind == "csv":
        return f'"{text} {i}";' + ";".join(answers) + ";A\r\n"
    raise SystemExit(f"unknown kind {kind}")

with open(path, "wb") as f:
    if kind == "cr":
        f.write(b"\r" * size)
    elif kind == "onetext":
        head = (b'<?xml version="1.0" encoding="UTF-8"?>\n<quiz><question type="multichoice"><questiontext format="html">'
                b"<text><![CDATA[")
        tail = b']]></text></questiontext><answer fraction="100"><text>a</text></answer><answer fraction="0"><text>b</text></answer></question></quiz>\n'
        unit = "<b>Größer</b> als 3 &lt; 5 und Text. ".encode()
        body = unit * ((size - len(head) - len(tail)) // len(unit))
        f.write(head + body + tail)
    else:
        written = 0
        if kind == "moodlexml":
            f.write(b'<?xml version="1.0" encoding="UTF-8"?>\n<quiz>\n')
        if kind == "csv":
            f.write("Frage;Antwort A;Antwort B;Antwort C;Antwort D;Richtig\r\n".encode())
        i = 0
        chunk = []
        while written < size:
            b = block(i).encode()
            chunk.append(b)
            written += len(b)
            i += 1
            if len(chunk) >= 10000:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))
        if kind == "moodlexml":
            f.write(b"</quiz>\n")
