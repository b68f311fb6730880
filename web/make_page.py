#!/usr/bin/env python3
"""Build step: makes the one self-contained page of the browser edition.

Fills the page template with the compiled module (a classic script with its WebAssembly
inlined), the reference picture and the translations of the window's texts, so that the page
needs no other file, from disk or from any web server.

The reference goes in as the bitmap file it is, its pixel rows filtered (each byte replaced by
its difference to the same colour of the pixel to its left, as a picture file's "sub" filter
does) and then deflated: 2.2 MB of pixels become about 0.6 MB, a third of what the raw bytes in
base64 would take. The page inflates them with the browser's own DecompressionStream and the
module undoes the filter before its bitmap reader reads them.

Translations come from the Qt translation files (.ts) the desktop window is translated from:
each language's finished translations of the window's texts, by source text.
"""

import argparse
import base64
import json
import pathlib
import sys
import xml.etree.ElementTree as ElementTree
import zlib

ROW_STRIDE_SIDE = 857  # the picture's side; its rows are padded to whole 4-byte words


def filtered_reference(bitmap: bytes) -> bytes:
    rows_offset = int.from_bytes(bitmap[10:14], "little")
    stride = (ROW_STRIDE_SIDE * 3 + 3) // 4 * 4
    out = bytearray(bitmap)
    row = rows_offset
    while row + stride <= len(bitmap):
        for i in range(row + stride - 1, row + 2, -1):
            out[i] = (bitmap[i] - bitmap[i - 3]) & 0xFF
        row += stride
    return bytes(out)


def deflate_raw(data: bytes) -> bytes:
    packer = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    return packer.compress(data) + packer.flush()


def translations(paths):
    """{language: {source: translation}} from the finished messages of each .ts file."""
    languages = {}
    for path in paths:
        root = ElementTree.parse(path).getroot()
        language = root.get("language", "").replace("_", "-")
        if not language:
            sys.exit(f"make_page.py: {path}: no language attribute")
        table = languages.setdefault(language.split("-")[0].lower(), {})
        for message in root.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if source is None or translation is None:
                continue
            if translation.get("type") in ("unfinished", "obsolete", "vanished"):
                continue
            if translation.text:
                table[source] = translation.text
    return languages


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--template", required=True, type=pathlib.Path)
    parser.add_argument("--module", required=True, type=pathlib.Path)
    parser.add_argument("--reference", required=True, type=pathlib.Path)
    parser.add_argument("--output", required=True, type=pathlib.Path)
    parser.add_argument("ts", nargs="*", type=pathlib.Path)
    args = parser.parse_args()

    page = args.template.read_text(encoding="utf-8")
    module = args.module.read_text(encoding="utf-8")
    # Inside an inline script, "</script" would end it early.
    if "</script" in module.lower():
        sys.exit("make_page.py: the module's script contains </script")
    reference = base64.b64encode(deflate_raw(filtered_reference(args.reference.read_bytes())))
    # The page's own texts are written in its script; a translation of a text it no longer
    # says would be dead weight, and a sign that the two have drifted apart.
    own = (args.template.parent / "translations").resolve()
    for path in args.ts:
        if path.parent.resolve() != own:
            continue
        for message in ElementTree.parse(path).getroot().iter("message"):
            source = message.findtext("source") or ""
            if json.dumps(source, ensure_ascii=False) not in page:
                sys.exit(f"make_page.py: {path} translates a text the page does not say: {source}")
    texts = json.dumps(translations(args.ts), ensure_ascii=False, sort_keys=True)
    if "</" in texts:
        sys.exit("make_page.py: a translation contains </")

    fills = {
        "/*@MODULE@*/": module,
        "@REFERENCE@": reference.decode("ascii"),
        "/*@TRANSLATIONS@*/": texts,
    }
    for marker, fill in fills.items():
        if page.count(marker) != 1:
            sys.exit(f"make_page.py: the template must hold {marker} exactly once")
        before, after = page.split(marker)
        page = before + fill + after
    args.output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
