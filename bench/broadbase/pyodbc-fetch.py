#!/usr/bin/python3
"""Reads every row of a query with pyodbc's fetchall, as an ordinary client does, from each data
source given, and prints the best time of several runs for each, in seconds, on one line. The
sources take turns: one run of each, then the next run of each.

Usage: pyodbc-fetch.py RUNS EXPECTED_ROWS QUERY CONNECTION_STRING...
It runs in Debian's own Python, for which the package python3-pyodbc is made. The driver manager
finds the data sources through ODBCSYSINI and ODBCINI, as the caller set them. All data sources
must give the same rows."""
import sys
import time

import pyodbc


def best_seconds(connection_strings, query, runs, expected_rows):
    """The best time of each data source; the sources take turns run by run, so that whatever else
    the machine does meanwhile falls on all of them alike."""
    connections = [pyodbc.connect(c, autocommit=True) for c in connection_strings]
    try:
        best = [None] * len(connections)
        rows_read = [None] * len(connections)
        for _ in range(runs):
            for i, connection in enumerate(connections):
                cursor = connection.cursor()
                start = time.perf_counter()
                cursor.execute(query)
                rows = cursor.fetchall()
                seconds = time.perf_counter() - start
                cursor.close()
                if len(rows) != expected_rows:
                    raise RuntimeError(f"fetched {len(rows)} rows, not {expected_rows}")
                best[i] = seconds if best[i] is None else min(best[i], seconds)
                rows_read[i] = rows
        return best, [[tuple(row) for row in rows] for rows in rows_read]
    finally:
        for connection in connections:
            connection.close()


def main():
    runs, expected_rows, query = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    times, rows = best_seconds(sys.argv[4:], query, runs, expected_rows)
    if any(r != rows[0] for r in rows[1:]):
        raise RuntimeError("the drivers read different data")
    print(" ".join(f"{seconds:.6f}" for seconds in times))


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # the caller reports the failure
        print(f"pyodbc-fetch: {error}", file=sys.stderr)
        sys.exit(1)
