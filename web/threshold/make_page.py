#!/usr/bin/env python3
"""Writes the threshold page: one HTML file holding its style, its script, the engine (the
threshold tool's C++ compiled to WebAssembly: the module in base64 and its loader, in one
script) and the worked example's runs.

The page's Content-Security-Policy names its own two scripts and its style by their SHA-256, so
nothing else runs in it, and it allows no connection at all.

usage: make_page.py TEMPLATE STYLE SCRIPT ENGINE_JS ENGINE_WASM EXAMPLE OUTPUT
"""

import base64
import hashlib
import re
import sys


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def inline(text, what):
    # Inside a script or style element only these would end it early (or, for "<!--", change
    # how the browser reads what follows).
    if re.search(r"</(script|style)|<!--", text, re.IGNORECASE):
        sys.exit(f"make_page.py: {what} holds text that would end its element early")
    return text


def main(template_path, style_path, script_path, loader_path, wasm_path, example_path, output_path):
    def read(path):
        with open(path, encoding="utf-8") as file:
            return file.read()

    page = read(template_path)
    style = inline(read(style_path), style_path)
    script = inline(read(script_path), script_path)
    with open(wasm_path, "rb") as file:
        wasm = base64.b64encode(file.read()).decode()
    engine = f'var thresholdEngineWasm = "{wasm}";\n' + inline(read(loader_path), loader_path)
    example = inline("\n" + read(example_path), example_path)
    policy = "; ".join(
        [
            "default-src 'none'",
            f"script-src {digest(engine)} {digest(script)} 'wasm-unsafe-eval'",
            f"style-src {digest(style)}",
            # The fit's worker is made from the engine's own script, as a blob.
            "worker-src blob:",
            "base-uri 'none'",
            "form-action 'none'",
        ]
    )
    values = {"CSP": policy, "STYLE": style, "EXAMPLE": example, "ENGINE": engine, "SCRIPT": script}
    for name in values:
        if page.count(f"@{name}@") != 1:
            sys.exit(f"make_page.py: {template_path} must hold @{name}@ once")
    # In one pass, so that nothing inserted is read again as a placeholder.
    page = re.sub(r"@([A-Z]+)@", lambda match: values.get(match[1], match[0]), page)
    with open(output_path, "w", encoding="utf-8") as file:
        file.write(page)


if __name__ == "__main__":
    if len(sys.argv) != 8:
        sys.exit(__doc__.split("\n\n")[-1].strip())
    main(*sys.argv[1:])
