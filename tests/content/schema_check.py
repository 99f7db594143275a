#!/usr/bin/python3
"""Checks content files against the JSON Schemas of `hitokoma schema --format json-schema`.

usage: schema_check.py SCHEMA_DIR CONTENT_DIR
Every main.json, stages/, templates/, clips/ and sprites/ file of CONTENT_DIR is checked
against its schema, comments stripped as the loader strips them. Prints one line per
problem, `file: JSON path: what is wrong`, and exits 1 when there is any.
"""
import json
import pathlib
import sys

try:
    import jsonschema
except ImportError:
    sys.stderr.write("schema_check: no jsonschema module (Debian: python3-jsonschema); skipped\n")
    sys.exit(77)


def strip_comments(text):
    """Drops // and /* */ comments outside strings; keeps line breaks, so lines stay put."""
    out = []
    i, n = 0, len(text)
    in_string = False
    while i < n:
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\" and i + 1 < n:
                out.append(text[i + 1])
                i += 2
                continue
            if c == '"':
                in_string = False
            i += 1
        elif c == '"':
            in_string = True
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join(ch for ch in text[i:end] if ch == "\n"))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def kind_of(rel):
    parts = rel.parts
    if rel.suffix != ".json":
        return None
    if len(parts) == 1 and parts[0] == "main.json":
        return "scene"
    if len(parts) == 2 and parts[0] in ("stages", "templates"):
        return "object"
    if len(parts) == 2 and parts[0] == "clips":
        return "clip"
    if len(parts) >= 2 and parts[0] == "sprites":
        return "sprite"
    return None


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    schema_dir, content = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    validators = {}
    for kind in ("scene", "object", "clip", "sprite"):
        schema = json.loads((schema_dir / f"{kind}.schema.json").read_text(encoding="utf-8"))
        cls = jsonschema.validators.validator_for(schema)
        cls.check_schema(schema)
        validators[kind] = cls(schema)
    problems = 0
    checked = 0
    for file in sorted(content.rglob("*.json")):
        rel = file.relative_to(content)
        kind = kind_of(rel)
        if not kind:
            continue
        checked += 1
        try:
            doc = json.loads(strip_comments(file.read_text(encoding="utf-8")))
        except (OSError, ValueError) as e:
            print(f"{rel.as_posix()}: {e}")
            problems += 1
            continue
        errors = sorted(validators[kind].iter_errors(doc), key=lambda e: list(e.absolute_path))
        for e in errors:
            path = "".join(f"/{p}" for p in e.absolute_path)
            message = e.message
            if e.validator == "enum" and len(e.validator_value) > 8:
                # A long list of method or class names is the schema's to show, not each line's.
                message = f"{e.instance!r} is not one of the {len(e.validator_value)} names allowed here"
            print(f"{rel.as_posix()}: {path or '/'}: {message}")
            problems += 1
    sys.stderr.write(f"schema_check: {checked} files, {problems} problems\n")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
