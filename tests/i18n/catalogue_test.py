#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The catalogue is whole: po/pelmora.pot holds every text a fresh extraction of the sources
finds, each language translates every one of them (no empty, no fuzzy entry), keeps their
{1}-style values and line breaks, fits the help's columns, and never a text the window shows
as it is in every language (po/README.md lists those).

usage: catalogue_test.py
"""
import ast
import glob
import importlib.util
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import checks  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PO = os.path.join(ROOT, "po")
update_module = importlib.util.spec_from_file_location("update", os.path.join(PO, "update.py"))
update = importlib.util.module_from_spec(update_module)
update_module.loader.exec_module(update)
work = checks.folder("pelmora-catalogue-test-")
LANGUAGES = sorted(os.path.basename(p)[:-3] for p in glob.glob(os.path.join(PO, "*.po")))
HELP_COLUMN = 20  # where an option's help starts in pelmora-cli COMMAND --help
WIDTH = 80


def entries(path):
    """(msgid, msgid_plural or None, [msgstr forms], fuzzy) of each entry but the header."""
    found, current, key = [], None, None

    def close():
        if current and current["msgid"]:
            found.append(current)

    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n") + [""]:
            if not line.strip():
                close()
                current, key = None, None
                continue
            if line.startswith("#~"):
                continue
            current = current or {"msgid": "", "plural": None, "forms": {}, "fuzzy": False}
            if line.startswith("#,"):
                current["fuzzy"] = current["fuzzy"] or "fuzzy" in line
                continue
            if line.startswith("#"):
                continue
            m = re.match(r'(msgid|msgid_plural|msgstr)(?:\[(\d+)\])? (".*")$', line)
            if m:
                key = (m.group(1), int(m.group(2) or 0))
                value = ast.literal_eval(m.group(3))
            else:
                value = ast.literal_eval(line)
            if key[0] == "msgid":
                current["msgid"] += value
            elif key[0] == "msgid_plural":
                current["plural"] = (current["plural"] or "") + value
            else:
                current["forms"][key[1]] = current["forms"].get(key[1], "") + value
    return found


def fixed_texts():
    with open(os.path.join(PO, "README.md"), encoding="utf-8") as f:
        block = re.search(r"```fixed\n(.*?)```", f.read(), re.S).group(1)
    return {line.replace("\\r", "\r") for line in block.split("\n") if line}


def values(text):
    return sorted(re.findall(r"\{\d\}", text))


def longest_line(text):
    return max(len(line) for line in text.split("\n"))


template = {e["msgid"]: e for e in entries(os.path.join(PO, "pelmora.pot"))}


@checks.case("the template holds every marked text of the sources, and no other")
def template_is_fresh():
    fresh = os.path.join(work, "fresh.pot")
    update.xgettext(fresh)
    extracted = {e["msgid"] for e in entries(fresh)}
    missing = sorted(extracted - set(template))
    stale = sorted(set(template) - extracted)
    assert not missing and not stale, (
        f"run make po: not in po/pelmora.pot: {missing[:5]}; no longer in the sources: {stale[:5]}")


@checks.case("the template has no text the window keeps as it is in every language")
def fixed_texts_unmarked():
    marked = sorted(fixed_texts() & set(template))
    assert not marked, f"marked for translation, but fixed: {marked}"


@checks.case("there are languages: ru and de at least")
def languages_present():
    assert {"ru", "de"} <= set(LANGUAGES), LANGUAGES


@checks.case("the Russian manual page names every option the English one does")
def manual_pages():
    def options(name):
        with open(os.path.join(ROOT, "cli", name), encoding="utf-8") as f:
            return set(re.findall(r"\\-\\-[a-z][a-z\\-]*", f.read()))
    missing = sorted(options("pelmora-cli.1.in") - options("pelmora-cli.ru.1.in"))
    assert not missing, f"not in cli/pelmora-cli.ru.1.in: {missing}"


def language_checks(language):
    path = os.path.join(PO, f"{language}.po")
    translated = {e["msgid"]: e for e in entries(path)}

    @checks.case(f"{language}: every text of the template is translated, none fuzzy")
    def complete():
        untranslated = [m for m in template
                        if m not in translated or translated[m]["fuzzy"]
                        or not translated[m]["forms"]
                        or any(not f for f in translated[m]["forms"].values())]
        assert not untranslated, f"{len(untranslated)} untranslated, first {untranslated[:3]}"

    @checks.case(f"{language}: msgfmt --check accepts it")
    def msgfmt():
        p = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path],
                           capture_output=True, text=True)
        assert p.returncode == 0, p.stderr

    @checks.case(f"{language}: each translation keeps the values and the line breaks at its ends")
    def same_values():
        wrong = []
        for m, e in translated.items():
            for form in e["forms"].values():
                if values(form) != values(m) and values(form) != values(e["plural"] or m):
                    wrong.append((m, form))
                if m.endswith("\n") != form.endswith("\n"):
                    wrong.append((m, form))
        assert not wrong, f"{len(wrong)} differ, first {wrong[:2]}"

    @checks.case(f"{language}: the help's lines fit {WIDTH} columns")
    def help_fits():
        too_wide = []
        for m, e in translated.items():
            if "\n" not in m.strip("\n"):
                continue  # one-line texts are sentences, wrapped by the terminal
            # An option's help stands after its column; other texts start at the margin.
            room = WIDTH - HELP_COLUMN if longest_line(m) <= WIDTH - HELP_COLUMN else WIDTH
            too_wide += [line for f in e["forms"].values() for line in f.split("\n")
                         if len(line) > room]
        assert not too_wide, f"{len(too_wide)} lines too wide, first {too_wide[:3]}"


for language in LANGUAGES:
    language_checks(language)

checks.finish("catalogue: ")
