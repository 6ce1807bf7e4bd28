"""What the check scripts share: the C++ sources of the tree, and a lexer that
tells a source's code from its comments, literals and include lines.
Standard library only.
"""
import os
import re

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inc")

CODE, COMMENT, LITERAL, INCLUDE = "code", "comment", "literal", "include"

# A name may hold letters past ASCII, as C++ allows; the lexer starts one
# at any letter.
_IDENT = re.compile(r"[^\W\d]\w*")
# A number with its digit separators (1'000) and exponent signs, so that
# neither is read as the start of a literal or an operator.
_NUMBER = re.compile(r"\.?[0-9](?:[0-9A-Za-z_.]|'[0-9A-Za-z]|[eEpP][+-])*")
_RAW = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')
_PREFIXED_QUOTE = re.compile(r"(?:u8|u|U|L)[\"']")
_INCLUDE_LINE = re.compile(r"[ \t]*#[ \t]*include\b[^\n]*")


def source_files(root, tops, suffixes=SOURCE_SUFFIXES):
    """The paths, relative to root, of the sources under each top folder, in a
    stable order."""
    for top in tops:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(suffixes):
                    yield os.path.relpath(os.path.join(folder, name), root)


def _end_of_quoted(text, i, quote):
    while i < len(text):
        c = text[i]
        if c == "\\":
            i += 2
        elif c == quote:
            return i + 1
        elif c == "\n":
            return i
        else:
            i += 1
    return len(text)


def spans(text):
    """Yields (start, end, kind) pieces that cover the text in order: CODE,
    COMMENT (// with its continued lines, /* */), LITERAL (string and char
    literals, plain, prefixed and raw) and INCLUDE (a whole #include line)."""
    i, n, start, line_start = 0, len(text), 0, True

    def flush(upto):
        return (start, upto, CODE) if upto > start else None

    while i < n:
        c = text[i]
        if line_start and (m := _INCLUDE_LINE.match(text, i)):
            if piece := flush(i):
                yield piece
            yield i, m.end(), INCLUDE
            i = start = m.end()
            continue
        if c == "\n":
            line_start = True
            i += 1
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            while end > 0 and text[end - 1] == "\\":
                end = text.find("\n", end + 1)
            end, kind = (n if end < 0 else end), COMMENT
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end, kind = (n if end < 0 else end + 2), COMMENT
        elif c.isalpha() or c == "_":
            if m := _RAW.match(text, i):
                close = text.find(")" + m.group(1) + '"', m.end())
                end, kind = (n if close < 0 else close + len(m.group(1)) + 2), LITERAL
            elif m := _PREFIXED_QUOTE.match(text, i):
                end, kind = _end_of_quoted(text, m.end(), text[m.end() - 1]), LITERAL
            else:
                i = _IDENT.match(text, i).end()
                continue
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            i = _NUMBER.match(text, i).end()
            continue
        elif c in "\"'":
            end, kind = _end_of_quoted(text, i + 1, c), LITERAL
        else:
            i += 1
            continue
        if piece := flush(i):
            yield piece
        yield i, end, kind
        i = start = end
    if piece := flush(n):
        yield piece


def code_only(text):
    """The text with everything but code blanked (comments, literals, include
    lines), line breaks kept, so that offsets and line numbers stay."""
    out = list(text)
    for start, end, kind in spans(text):
        if kind != CODE:
            for k in range(start, end):
                if out[k] != "\n":
                    out[k] = " "
    return "".join(out)
