#!/usr/bin/python3
"""Regenerates the three seed lists that are derived from outside data files:

  T_Irsz.csv   from the Magyar Posta postal code list (derived CSV) and the area-code centres of
               libphonenumber's Hungarian geocoding file;
  PENZNEM.csv  from Debian's iso-codes (ISO 4217 JSON);
  K_Nyelv.csv  from Debian's iso-codes (Hungarian translations of the ISO 639-2 names).

The build does not run this script: its output is committed and reviewed like the hand-written
lists. Run it again only when a source changes, then review the diff.

    derive_lists.py --postal DIR --out SEED_DIR

DIR holds irsz_telepules_derived.csv and libphonenumber_geocoding_hu_36.txt (see SOURCES.md).
The iso-codes files are read from /usr/share/iso-codes and /usr/share/locale (package iso-codes;
msgunfmt comes with gettext).
"""

import argparse
import csv
import json
import re
import subprocess
from pathlib import Path

# Languages a book in a Hungarian library is plausibly written in, by ISO 639-2 code.
LANGUAGES = """
afr sqi amh ara hye aze eus bel ben bos bre bul cat ces zho hrv dan nld eng epo est fao fin fra
fry glg kat deu ell grc heb hin hun isl ind gle ita jpn kaz khm kor kur kir lat lav lit ltz mkd
msa mlt mon nep nor oci fas pol por pan roh ron rom rus san gla srp slk slv sme spa swa swe tgl
tgk tam tat tha bod tur tuk uig ukr urd uzb vie cym yid
""".split()

# Where the first form of the iso-codes translation is not what a Hungarian catalogue says.
LANGUAGE_NAMES = {
    "ell": "görög",        # "modern görög (1453-)"
    "grc": "ógörög",       # "ógörög (1453-ig)"
    "khm": "khmer",        # "középkhmer"
    "gla": "skót gael",    # "kelta; skót kelta": "kelta" alone names the whole language family
}

# ISO 4217 codes that are not money a book is bought with: fund and accounting units, precious
# metals, bond market units, the testing code and "no currency".
NOT_CURRENCIES = set("""
BOV CHE CHW CLF COU MXV USN UYI UYW XAG XAU XBA XBB XBC XBD XDR XPD XPT XSU XTS XUA XXX
""".split())


def hungarian_key(text):
    """Orders as a Hungarian reader expects closely enough for a reviewed list: accented vowels
    beside their plain ones, ö/ő and ü/ű after o/ó and u/ú."""
    table = str.maketrans({"á": "a", "é": "e", "í": "i", "ó": "o", "ö": "o~", "ő": "o~",
                           "ú": "u", "ü": "u~", "ű": "u~"})
    return text.lower().translate(table)


def write_csv(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


def settlements(postal_dir, out):
    centres = {}
    for line in (postal_dir / "libphonenumber_geocoding_hu_36.txt").read_text("utf-8").splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        prefix, town = line.split("|")
        centres[town] = prefix[2:]  # drop the country code 36
    rows, seen = [], set()
    with open(postal_dir / "irsz_telepules_derived.csv", encoding="utf-8") as f:
        for r in csv.DictReader(f):
            key = (r["IRSZ"], r["TELEP"])
            if key in seen:  # two parts of one settlement under one code
                continue
            seen.add(key)
            rows.append([r["IRSZ"], r["TELEP"], centres.get(r["TELEP"], "")])
    rows.sort(key=lambda r: (r[0], r[1]))
    write_csv(out / "T_Irsz.csv", ["IRSZ", "TELEP", "TELK"], rows)


def currencies(out):
    data = json.loads(Path("/usr/share/iso-codes/json/iso_4217.json").read_text("utf-8"))["4217"]
    codes = sorted(c["alpha_3"] for c in data if c["alpha_3"] not in NOT_CURRENCIES)
    write_csv(out / "PENZNEM.csv", ["PENZNEM"], [[c] for c in codes])


def languages(out):
    po = subprocess.run(["msgunfmt", "/usr/share/locale/hu/LC_MESSAGES/iso_639-2.mo"],
                        check=True, capture_output=True, text=True).stdout
    hungarian = {m.group(1): m.group(2)
                 for m in re.finditer(r'msgid "((?:[^"\\]|\\.)*)"\nmsgstr "((?:[^"\\]|\\.)*)"', po)}
    data = json.loads(Path("/usr/share/iso-codes/json/iso_639-2.json").read_text("utf-8"))["639-2"]
    english = {d["alpha_3"]: d["name"] for d in data}
    names = []
    for code in LANGUAGES:
        if code in LANGUAGE_NAMES:
            name = LANGUAGE_NAMES[code]
        else:
            name = hungarian[english[code]]
            name = re.split(r"[;,]", name)[0]
            name = re.sub(r"\s*\(.*\)", "", name).strip()
        names.append(name.lower())
    names.sort(key=hungarian_key)
    write_csv(out / "K_Nyelv.csv", ["NYELV"], [[n] for n in names])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--postal", required=True, type=Path)
    p.add_argument("--out", required=True, type=Path)
    a = p.parse_args()
    settlements(a.postal, a.out)
    currencies(a.out)
    languages(a.out)


if __name__ == "__main__":
    main()
