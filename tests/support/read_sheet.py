#!/usr/bin/python3
"""Reads an exported spreadsheet back the way a spreadsheet user's tools do and prints it as
JSON: for CSV (Python's csv module, ';', UTF-8 with BOM) the byte order mark, the line ends and
the rows of texts; for XLSX (openpyxl) every cell with its type: {"s": text}, {"n": number},
{"d": "yyyy.mm.dd hh:mm:ss"} or null."""
import csv
import datetime
import io
import json
import sys

path = sys.argv[1]
if path.endswith(".xlsx"):
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True)
    rows = []
    for row in book.worksheets[0].iter_rows(values_only=True):
        cells = []
        for v in row:
            if v is None:
                cells.append(None)
            elif isinstance(v, datetime.datetime):
                cells.append({"d": v.strftime("%Y.%m.%d %H:%M:%S")})
            elif isinstance(v, (int, float)) and not isinstance(v, bool):
                cells.append({"n": v})
            else:
                cells.append({"s": str(v)})
        rows.append(cells)
    print(json.dumps({"rows": rows}, ensure_ascii=False))
else:
    raw = open(path, "rb").read()
    text = raw.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))
    # Line ends outside quoted fields: every record must end with CR LF.
    bare_lf = False
    quoted = False
    for i, ch in enumerate(text):
        if ch == '"':
            quoted = not quoted
        elif ch == "\n" and not quoted and (i == 0 or text[i - 1] != "\r"):
            bare_lf = True
    print(json.dumps({"bom": raw.startswith(b"\xef\xbb\xbf"), "crlf": raw.endswith(b"\r\n")
                      and not bare_lf, "rows": rows}, ensure_ascii=False))
