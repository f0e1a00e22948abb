# SPDX-License-Identifier: Apache-2.0
"""The store, with both engines: what is collected, what the queries find on a line whose truth is known."""
import csv
import io
import json
import math
import os
import shutil
import statistics
import subprocess
import sys

import pytest
import sqlalchemy as sa
from alembic.autogenerate import compare_metadata
from alembic.migration import MigrationContext

from orva_records import queries
from orva_records.collect import collect
from orva_records.queries import Filter
from orva_records.record import Header, RecordWriter
from orva_records.statistics import Moments, drift_of
from orva_records.store import Store, head, metadata
from support.synthetic_line import DIFFERING, DRIFTING, write_line
from support.tree import CHIPS, ROOT

SERIALS = ["a'\"b\\", "../../x/y", "日本語 ñ", "<img src=x onerror=alert(1)>", "%(x)s :y {z}", "'; DROP TABLE runs; --", "x" * 200, "=1+1"]


def header(**more):
    return Header(**{"serial": "R58", "station": "line-1", "plan": "rf", "plan_version": "3", "chip": CHIPS[0], **more})


def rows_of(url, query, *arguments):
    with Store(url).reading() as connection:
        return query(connection, *arguments)


def test_the_queries_find_the_truth(spool, database, command):
    truth = write_line(spool, 400, rows=12, keep_values=True)
    tally = collect(spool, Store(database), batch=70)
    assert (tally.stored, tally.known, tally.damaged) == (truth.runs, 0, 0)
    (whole,) = rows_of(database, queries.yields, Filter())
    assert (whole["units"], whole["runs"], whole["broken"]) == (truth.units, truth.runs, truth.broken)
    assert whole["first pass"] * truth.units == pytest.approx(truth.first_pass)
    assert whole["final"] * truth.units == pytest.approx(truth.final)
    for by in queries.GROUPS:
        assert sum(row["runs"] for row in rows_of(database, queries.yields, Filter(), by)) == truth.runs
    assert {row["name"]: row["runs"] for row in rows_of(database, queries.pareto, Filter())} == truth.failed_runs
    check_capability(rows_of(database, queries.cpk, Filter()), truth)
    findings = [row for row in rows_of(database, queries.compare, Filter()) if row["finding"]]
    assert {(row["station"], row["finding"]) for row in findings if row["name"] == "power"} >= {(DRIFTING, "drifts"), (DIFFERING, "differs")}
    assert {(row["station"], row["name"]) for row in findings} == {(DRIFTING, "power"), (DIFFERING, "power")}
    for query in (["yield", "--by", "day"], ["pareto"], ["cpk", "evm"], ["trend", "power"], ["compare"], ["unit", "R0000001"], ["damaged"]):
        assert isinstance(json.loads(command(*query, "--json", "--database", database).out), list)


def check_capability(rows, truth):
    """Each number of a characteristic, computed anew from the values that were written."""
    assert len(rows) == len(truth.values) == 12
    for row in rows:
        values = next(values for (name, condition), values in truth.values.items()
                      if name == row["name"] and dict(condition) == json.loads(row["condition"]))
        deviation = statistics.stdev(values)
        ends = [end for end in ((row["low"] and statistics.mean(values) - row["low"]), row["high"] - statistics.mean(values)) if end is not None]
        assert (row["count"], row["min"], row["max"]) == (len(values), min(values), max(values))
        assert math.isclose(row["mean"], statistics.mean(values), rel_tol=1e-12)
        assert math.isclose(row["deviation"], deviation, rel_tol=1e-9)
        assert math.isclose(row["cpk"], min(ends) / 3 / deviation, rel_tol=1e-9)


def test_filters_restrict_every_query(spool, database):
    for day, station, chip, value in (("01", "a", CHIPS[0], 1), ("02", "b", CHIPS[1], 7), ("03", "b", CHIPS[0], 2)):
        started = f"2026-03-{day}T23:30:00-08:00"
        with RecordWriter(spool, header(serial=day, station=station, chip=chip, started=started)) as record:
            record.measure("power", value, high=5)
    collect(spool, Store(database))
    for where, days in ((Filter(), "01 02 03"), (Filter(station="b"), "02 03"), (Filter(chip=CHIPS[0]), "01 03"), (Filter(plan="x"), ""),
                        (Filter(since="2026-03-02"), "02 03"), (Filter(until="2026-03-02", station="b"), "02")):
        wanted = [f"2026-03-{day}" for day in days.split()]
        assert [row["day"] for row in rows_of(database, queries.yields, where, "day")] == wanted
        assert [row["day"] for row in rows_of(database, queries.trend, where, "power")] == wanted
        assert len(rows_of(database, lambda *given: list(queries.export(*given)), where)) == len(wanted)
        assert sum(row["runs"] for row in rows_of(database, queries.pareto, where)) == ("02" in days)
        assert [row["failed"] for row in rows_of(database, queries.cpk, where, "power")] == [int("02" in days)] * bool(days)


def test_broken_runs_say_nothing_about_the_unit(spool, database):
    """A unit's first judged run makes its first pass: not the one whose bench failed, and not by order of the files."""
    for minute, verdict in enumerate(["BROKEN", "FAIL", "NO VERDICT", "PASS"]):
        record = RecordWriter(spool, header(started=f"2026-03-01T10:0{9 - minute}:00+0{9 - minute}:00"))
        if verdict in ("FAIL", "PASS"):
            record.measure("power", 1 if verdict == "PASS" else 9, high=5)
        record.broken("power cut") if verdict == "BROKEN" else record.finish()
    collect(spool, Store(database))
    (row,) = rows_of(database, queries.yields, Filter())
    assert (row["units"], row["first pass"], row["final"], row["runs"], row["broken"], row["no verdict"]) == (1, 0, 1, 4, 1, 1)
    history = rows_of(database, queries.unit, "R58")
    assert [run["verdict"] for run in history] == ["BROKEN", "FAIL", "NO VERDICT", "PASS"]
    assert (history[0]["causes"], history[1]["failed"]) == (["power cut"], ["power 9, expected ..5"])


def test_runs_of_one_file_keep_their_order(tmp_path, spool, database, command):
    for number in range(16):  # half of the units fail first, the other half last
        lines = [line for held in (number % 2 == 0, number % 2 == 1) for line in session_lines(held)]
        path = tmp_path / "session.json"
        path.write_text("".join(json.dumps(line) + "\n" for line in lines))
        command("convert", path, "--serial", f"R{number}", "--station", "s", "-o", spool)
    collect(spool, Store(database))
    (row,) = rows_of(database, queries.yields, Filter())
    assert (row["units"], row["first pass"], row["final"]) == (16, 0.5, 0.5)
    for number in range(16):
        verdicts = [run["verdict"] for run in rows_of(database, queries.unit, f"R{number}")]
        assert verdicts == (["FAIL", "PASS"] if number % 2 else ["PASS", "FAIL"])


def test_a_session_counts_once_whatever_its_files_time(tmp_path, spool, database, command):
    path = tmp_path / "session.json"
    path.write_text("".join(json.dumps(line) + "\n" for line in session_lines(True)))
    for time in (1, 1_000_000):
        os.utime(path, (time, time))
        command("convert", path, "--serial", "R", "--station", "s", "-o", spool)
        tally = collect(spool, Store(database))
        assert (tally.stored, tally.known, tally.damaged) == ((1, 0, 0) if time == 1 else (0, 1, 0))


def session_lines(held, plan="a.tcl"):
    """What orva-station --json prints of a session with one expectation."""
    spent = {f"{kind}_us": 0 for kind in ("pauses", "driver", "shell", "library")}
    return [
        {"type": "begin", "version": 1, "session": plan, "chip": CHIPS[0], "clock": "virtual"},
        {"type": "expectation", "what": "rssi", "limits": "1..5", "got": "3" if held else "7", "held": held},
        {"type": "end", "verdict": "PASS" if held else "FAIL", "phone_us": 4521000, "time": spent},
    ]


def test_any_serial_number_comes_back_as_it_is(spool, database, command):
    for serial in SERIALS:
        with RecordWriter(spool, header(serial=serial, operator=serial, slot=serial)) as record:
            record.expect(serial, serial, serial, False, condition={serial: serial})
            record.note(serial + "\n")
    collect(spool, Store(database))
    exported = list(csv.DictReader(io.StringIO(command("export", "--csv", "--database", database).out)))
    columns = ("serial", "slot", "name", "text", "expected")
    assert sorted([row[column] for column in columns] for row in exported) == sorted([serial] * 5 for serial in SERIALS)
    for serial in SERIALS:
        (run,) = json.loads(command("unit", "--json", "--database", database, "--", serial).out)
        assert (run["slot"], run["operator"], run["failed"][0][: len(serial)]) == (serial, serial, serial)
    assert len(command("pareto", "--database", database).out.splitlines()) == 1 + len(SERIALS)


@pytest.mark.parametrize("offsets, findings", [
    ({"a": 0, "b": 3}, {"a": "this or b differs", "b": "this or a differs"}),
    ({"a": 0, "b": 0, "c": 3}, {"a": "", "b": "", "c": "differs"}),
])
def test_of_two_stations_nobody_can_tell_which_one_is_wrong(offsets, findings):
    days = ("2026-03-01", "2026-03-02")
    cells = {station: {day: Moments.of([mean - 0.5, mean, mean + 0.5] * 40) for day in days} for station, mean in offsets.items()}
    assert {station: row["finding"] for station, row in drift_of(cells).items()} == findings


def test_the_same_folder_twice_and_a_record_twice(spool, database):
    write_line(spool, 20, rows=4)
    shutil.copytree(spool, spool.parent / "again")
    names = {path.name for path in spool.iterdir()}
    assert collect(spool, Store(database)).stored == len(names)
    assert {path.name for path in (spool / "collected").iterdir()} == names
    assert vars(collect(spool, Store(database))) == dict(stored=0, known=0, damaged=0, recovered=0, running=0, problems=[])
    assert collect(spool.parent / "again", Store(database)).known == len(names)
    for path in (spool.parent / "again" / "collected").iterdir():  # into the folder from which they were collected
        path.rename(spool / path.name)
    assert collect(spool, Store(database)).known == len(names)
    assert {path.name for path in (spool / "collected").iterdir()} == names
    assert sum(row["runs"] for row in rows_of(database, queries.yields, Filter())) == len(names)


def test_a_damaged_record_is_set_aside_with_its_reason(spool, database, command):
    with RecordWriter(spool, header()) as record:
        record.measure("power", 3, low=1)
    (good,) = spool.iterdir()
    content = good.read_text()
    damages = {"empty.jsonl": "", "cut.jsonl": content[:-5], "changed.jsonl": content.replace('"value":3', '"value":4'),
               "a\nb'\".jsonl": "x\n", "other.jsonl": content.replace("R58", "R59")}
    for name, text in damages.items():
        (spool / name).write_text(text)
    with open(os.fsencode(spool) + b"/\xff.jsonl", "wb") as file:
        file.write(b"\xff\n")
    (spool / "notes.txt").write_text("mine")
    done = command("collect", spool, "--database", database, status=1)
    assert "1 stored" in done.out and "6 damaged" in done.out and "set aside" in done.err
    assert {path.name for path in spool.iterdir()} == {"collected", "damaged", "notes.txt"}
    assert {os.fsdecode(path.name) for path in (spool / "damaged").iterdir()} == {*damages, os.fsdecode(b"\xff.jsonl")}
    told = {row["file"]: row["reason"] for row in json.loads(command("damaged", "--json", "--database", database).out)}
    assert told["empty.jsonl"] == "the file is empty" and "checksum" in told["changed.jsonl"] and "\\xff.jsonl" in told
    # The same name again with another content, and a known run with another content.
    (spool / "cut.jsonl").write_text("other")
    with RecordWriter(spool.parent, header(run=good.stem)) as record:
        record.measure("power", 4, low=1)
    shutil.move(spool.parent / good.name, spool / good.name)
    assert collect(spool, Store(database)).damaged == 2
    assert len(list((spool / "damaged").iterdir())) == 8
    assert "another content" in rows_of(database, queries.damages)[-1]["reason"]


def test_migrations_keep_what_is_stored_and_agree_with_the_tables(spool, database, command):
    store = Store(database)
    store.migrate("0001")
    assert "expected " + head() in command("yield", "--database", database, status=2).err
    write_line(spool, 10, rows=4)
    collected = collect(spool, store)
    assert collected.stored >= 10
    with store.reading() as connection:
        assert MigrationContext.configure(connection).get_current_revision() == head()
        kinds = [change[0] for change in compare_metadata(MigrationContext.configure(connection), metadata)]
    assert set(kinds) <= {"remove_index"}  # the indices stand in their migration only
    with store.writing() as connection:
        connection.execute(sa.text("UPDATE alembic_version SET version_num = '9999'"))
    for arguments in (["yield"], ["collect", spool], ["migrate"]):
        assert "9999" in command(*arguments, "--database", database, status=2).err


def test_the_failures_are_found_by_their_index(spool, tmp_path):
    store, statements = Store(f"sqlite:///{tmp_path}/store.sqlite"), []
    write_line(spool, 20, rows=4)
    collect(spool, store)
    with store.reading() as connection:
        sa.event.listen(connection, "before_cursor_execute", lambda *given: statements.append(given[2:4]))
        queries.pareto(connection, Filter())
        queries.cpk(connection, Filter())
        asked = [given for given in statements if "held" in given[0]]
        for text, values in asked:
            plan = connection.exec_driver_sql("EXPLAIN QUERY PLAN " + text, values).all()
            assert "ix_measurements_failed" in str(plan), text
    assert len(asked) == 2


@pytest.mark.parametrize(
    "arguments, told",
    [
        (["yield", "--database", "nonsense"], "'nonsense' is no database"),
        (["yield", "--database", "mysql://x/y"], "sqlite or postgresql"),
        (["yield", "--database", "sqlite://"], "names no file"),
        (["yield", "--database", "sqlite:///missing.sqlite"], "no such database"),
        (["yield", "--database", "sqlite:///text.csv"], "file is not a database"),
        (["collect", "spool", "--database", "sqlite:///spool"], "unable to open"),
        (["collect", "missing"], "missing: expected a folder"),
        (["yield", "--since", "yesterday"], "'yesterday' is no day"),
        (["pareto", "--top", "0"], "whole number from 1"),
        (["cpk", "powr"], "did you mean power?"),
        (["unit", "R59"], "no run of a unit with the serial number 'R59'"),
        (["export", "-o", "orva-records.sqlite"], "expected another file"),
        (["report", "-o", "page.txt"], "ends in .html"),
        (["report", "-o", "missing/page.html"], "No such file"),
        (["report", "-o", "page.html", "--reports", "javascript:x"], "expected a folder, or a URL"),
        (["convert", "text.csv", "--serial", "", "--station", "s"], "argument --serial: '': expected a text of 1 to 200"),
        (["convert", "text.csv", "--started", "today"], "argument --started: 'today': expected a date"),
        (["convert", "text.csv", "--serial", "R", "--station", "s"], "text.csv:1: expected a line of orva-station --json"),
        (["convert", "missing", "--serial", "R", "--station", "s"], "missing: No such file"),
    ],
)
def test_bad_input_is_named(tmp_path, monkeypatch, spool, command, arguments, told):
    monkeypatch.chdir(tmp_path)
    with RecordWriter(spool, header()) as record:
        record.measure("power", 9, high=5)
    command("collect", "spool")
    (tmp_path / "text.csv").write_text("text\n" * 1000)
    before = sorted(path.name for path in tmp_path.iterdir())
    assert told in command(*arguments, status=2).err
    assert sorted(path.name for path in tmp_path.iterdir()) == before


def test_the_program_runs_from_any_folder(tmp_path):
    program = [ROOT / "python" / "orva-records", "yield", "--database", "sqlite:///missing.sqlite"]
    done = subprocess.run(program, cwd=tmp_path, env={"PATH": os.environ["PATH"]}, capture_output=True, text=True)
    assert (done.returncode, "no such database" in done.stderr) == (2, True)


def test_the_password_is_not_shown(spool, command):
    write_line(spool, 2, rows=2)
    done = command("collect", spool, "--database", "postgresql://me:secret@localhost:1/line", status=2)
    assert "secret" not in done.err and "me:***@localhost" in done.err
    assert len(list(spool.glob("*.jsonl"))) >= 2


def test_the_package_keeps_its_types():
    done = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--ignore-missing-imports", "--cache-dir", os.devnull, ROOT / "python" / "orva_records"],
        capture_output=True, text=True)
    if "No module named mypy" in done.stderr:
        pytest.skip("mypy is not installed")
    assert done.returncode == 0, done.stdout
