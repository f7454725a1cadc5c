#!/usr/bin/env python3
"""Makes Zentaro's instructions page from the user's sections of README.md.

The page is the README's title and opening paragraphs, then every "## " section
whose heading is followed by the line "<!-- help -->". Pictures the page shows
are copied beside it.

    python3 tools/make_help_page.py README.md OUT-FOLDER
"""
import html
import re
import shutil
import sys
from pathlib import Path

MARK = "<!-- help -->"


def slug(heading):
    # As the repository's own page names its headings: an apostrophe joins the words around it.
    return re.sub(r"[^a-z0-9]+", "-", heading.lower().replace("'", "")).strip("-")


def inline(text, pictures):
    out = html.escape(text, quote=False)
    def picture(m):
        pictures.append(m.group(2))
        return '<img alt="%s" src="%s">' % (m.group(1), Path(m.group(2)).name)
    out = re.sub(r"!\[([^\]]*)\]\(([^)]+)\)", picture, out)
    out = re.sub(r"\[([^\]]+)\]\(#([^)]+)\)", r'<a href="#\2">\1</a>', out)
    out = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", r"\1", out)
    out = re.sub(r"`([^`]+)`", r"<code>\1</code>", out)
    out = re.sub(r"\*\*([^*]+)\*\*", r"<strong>\1</strong>", out)
    return out


def sections(lines):
    """The title part and the marked sections, as lists of lines."""
    parts, current, keep = [], [], True
    for i, line in enumerate(lines):
        if line.startswith("## "):
            if keep:
                parts.append(current)
            following = lines[i + 1].strip() if i + 1 < len(lines) else ""
            keep = following == MARK
            current = [line]
        elif line.strip() != MARK:
            current.append(line)
    if keep:
        parts.append(current)
    return parts


def render(lines, pictures):
    out, paragraph, items, code = [], [], [], None
    def flush():
        if paragraph:
            out.append("<p>%s</p>" % inline(" ".join(paragraph), pictures))
            paragraph.clear()
        if items:
            out.append("<ul>%s</ul>" % "".join("<li>%s</li>" % inline(i, pictures) for i in items))
            items.clear()
    for line in lines:
        if code is not None:
            if line.startswith("```"):
                out.append("<pre>%s</pre>" % html.escape("\n".join(code)))
                code = None
            else:
                code.append(line)
            continue
        if line.startswith("```"):
            flush()
            code = []
        elif line.startswith("#"):
            flush()
            level = len(line) - len(line.lstrip("#"))
            text = line[level:].strip()
            out.append('<h%d id="%s">%s</h%d>' % (level, slug(text), inline(text, pictures), level))
        elif line.startswith("- "):
            if paragraph:
                flush()
            items.append(line[2:].strip())
        elif line.startswith("  ") and items:
            items[-1] += " " + line.strip()
        elif not line.strip():
            flush()
        else:
            if items:
                flush()
            paragraph.append(line.strip())
    flush()
    return out


def main():
    readme, out_dir = Path(sys.argv[1]), Path(sys.argv[2])
    lines = readme.read_text(encoding="utf-8").splitlines()
    pictures = []
    body = []
    for part in sections(lines):
        body += render(part, pictures)
    out_dir.mkdir(parents=True, exist_ok=True)
    for picture in pictures:
        shutil.copyfile(readme.parent / picture, out_dir / Path(picture).name)
    page = ["<!DOCTYPE html>", '<html lang="en">', "<head>", '<meta charset="utf-8">',
            "<title>Zentaro instructions</title>",
            "<style>body{font-family:sans-serif;max-width:46em;margin:2em auto;padding:0 1em;line-height:1.45}"
            "img{max-width:100%;margin:.5em 1em .5em 0;vertical-align:top}pre{background:#f2f2f2;padding:.6em}"
            "</style>", "</head>", "<body>"] + body + ["</body>", "</html>", ""]
    (out_dir / "index.html").write_text("\n".join(page), encoding="utf-8")


if __name__ == "__main__":
    main()
