#!/usr/bin/env python3
"""Build step: makes one face of the browser edition from a template, in one file that needs no
other: the experiment page, the threshold page, the jsPsych plugin as a classic script and as an
ES module.

Each @NAME@ of the template is filled once, in one pass (nothing filled in is read again as a
placeholder):
  --script NAME FILE...  the JavaScript files joined, for an inline script. The first --script
                         begins with the data the face carries, each a `var`:
      --engine VAR LOADER WASM  the WebAssembly module in base64 as VAR, then its loader, which
                                is handed those bytes (wasmBinary) and so fetches nothing: not
                                its own file, nor a data: URL a page's policy would refuse
      --reference BMP           tintmeterReference: the reference picture, rows filtered,
                                deflated, base64
      --window JSON             tintmeterWindow: the window description the core printed
      --translations TS...      tintmeterTranslations: {language: {source: translation}}
      --version V               tintmeterVersion
  --text NAME FILE       the file's text as it is (a style, data for a script)
and @NAME_DIGEST@ is the SHA-256 of fill NAME as a Content-Security-Policy source names it.

The reference goes in as the bitmap file it is, its pixel rows filtered (each byte replaced by
its difference to the same colour of the pixel to its left, as a picture file's "sub" filter
does) and then deflated: 2.2 MB of pixels become about 0.7 MB, a third of what the raw bytes in
base64 would take. The core inflates them with the browser's own DecompressionStream and undoes
the filter before its bitmap reader reads them.

Translations come from the Qt translation files (.ts) the desktop window is translated from,
and the web's own (web/translations) for what only a browser face says: each language's
finished translations, by source text.
"""

import argparse
import base64
import hashlib
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree
import zlib

OWN_TRANSLATIONS = (pathlib.Path(__file__).parent / "translations").resolve()


def fail(message):
    sys.exit(f"make_face.py: {message}")


def filtered_reference(bitmap: bytes) -> bytes:
    rows_offset = int.from_bytes(bitmap[10:14], "little")
    width = int.from_bytes(bitmap[18:22], "little", signed=True)
    stride = (width * 3 + 3) // 4 * 4  # three bytes a pixel, padded to whole 4-byte words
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
            fail(f"{path}: no language attribute")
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


def own_sources(paths):
    """The sources of the web's own translation files: texts a browser face says itself."""
    for path in paths:
        if path.parent.resolve() == OWN_TRANSLATIONS:
            for message in ElementTree.parse(path).getroot().iter("message"):
                yield path, message.findtext("source") or ""


def inline(text, what):
    # Inside a script or style element only these would end it early (or, for "<!--", change
    # how the browser reads what follows).
    if re.search(r"</(script|style)|<!--", text, re.IGNORECASE):
        fail(f"{what} holds text that would end its element early")
    return text


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--template", required=True, type=pathlib.Path)
    parser.add_argument("--output", required=True, type=pathlib.Path)
    parser.add_argument("--script", nargs="+", action="append", default=[],
                        metavar=("NAME", "FILE"))
    parser.add_argument("--text", nargs=2, action="append", default=[], metavar=("NAME", "FILE"))
    parser.add_argument("--engine", nargs=3, metavar=("VAR", "LOADER", "WASM"))
    parser.add_argument("--reference", type=pathlib.Path)
    parser.add_argument("--window", type=pathlib.Path)
    parser.add_argument("--translations", nargs="+", type=pathlib.Path, default=[])
    parser.add_argument("--version")
    args = parser.parse_args()

    data = []
    if args.engine:
        name, loader, wasm = args.engine
        data.append(f'var {name} = "{base64.b64encode(pathlib.Path(wasm).read_bytes()).decode()}";')
        data.append(pathlib.Path(loader).read_text(encoding="utf-8"))
    if args.reference:
        packed = base64.b64encode(deflate_raw(filtered_reference(args.reference.read_bytes())))
        data.append(f'var tintmeterReference = "{packed.decode()}";')
    if args.window:
        described = json.loads(args.window.read_text(encoding="utf-8"))
        data.append(f"var tintmeterWindow = {json.dumps(described, ensure_ascii=False)};")
    if args.translations:
        texts = json.dumps(translations(args.translations), ensure_ascii=False, sort_keys=True)
        data.append(f"var tintmeterTranslations = {texts};")
    if args.version:
        data.append(f"var tintmeterVersion = {json.dumps(args.version)};")

    fills = {}
    for index, (name, *files) in enumerate(args.script):
        parts = (data if index == 0 else []) + [
            pathlib.Path(f).read_text(encoding="utf-8") for f in files]
        fills[name] = inline("\n".join(parts), f"script {name}")
    if data and not args.script:
        fail("--engine, --reference, --window, --translations and --version need a --script to go in")
    for name, path in args.text:
        fills[name] = inline(pathlib.Path(path).read_text(encoding="utf-8"), path)

    # A translation of a text no face says any more would be dead weight, and a sign that the
    # two have drifted apart. Any face: the plugin carries the page's few texts it never shows.
    said = "".join(path.read_text(encoding="utf-8")
                   for path in pathlib.Path(__file__).parent.rglob("*.js"))
    for path, source in own_sources(args.translations):
        if json.dumps(source, ensure_ascii=False) not in said:
            fail(f"{path} translates a text no face says: {source}")

    template = args.template.read_text(encoding="utf-8")
    values = dict(fills)
    values.update({f"{name}_DIGEST": digest(text) for name, text in fills.items()})
    for name in fills:
        if template.count(f"@{name}@") != 1:
            fail(f"{args.template} must hold @{name}@ once")
    unknown = set(re.findall(r"@([A-Z][A-Z_]*)@", template)) - set(values)
    if unknown:
        fail(f"{args.template}: nothing given for @{'@, @'.join(sorted(unknown))}@")
    face = re.sub(r"@([A-Z][A-Z_]*)@", lambda match: values.get(match[1], match[0]), template)
    args.output.write_text(face, encoding="utf-8")


if __name__ == "__main__":
    main()
