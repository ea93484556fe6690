#!/usr/bin/python3
"""Reads every row of a query with pyodbc's fetchall, as an ordinary client does, from each data
source given, and prints the best time of several runs for each, in seconds, on one line.

Usage: pyodbc-fetch.py RUNS EXPECTED_ROWS QUERY CONNECTION_STRING...
It runs in Debian's own Python, for which the package python3-pyodbc is made. The driver manager
finds the data sources through ODBCSYSINI and ODBCINI, as the caller set them. All data sources
must give the same rows."""
import sys
import time

import pyodbc


def best_seconds(connection_string, query, runs, expected_rows):
    connection = pyodbc.connect(connection_string, autocommit=True)
    try:
        best = None
        for _ in range(runs):
            cursor = connection.cursor()
            start = time.perf_counter()
            cursor.execute(query)
            rows = cursor.fetchall()
            seconds = time.perf_counter() - start
            cursor.close()
            if len(rows) != expected_rows:
                raise RuntimeError(f"fetched {len(rows)} rows, not {expected_rows}")
            best = seconds if best is None else min(best, seconds)
        return best, [tuple(row) for row in rows]
    finally:
        connection.close()


def main():
    runs, expected_rows, query = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    times = []
    first_rows = None
    for connection_string in sys.argv[4:]:
        seconds, rows = best_seconds(connection_string, query, runs, expected_rows)
        if first_rows is None:
            first_rows = rows
        elif rows != first_rows:
            raise RuntimeError("the drivers read different data")
        times.append(seconds)
    print(" ".join(f"{seconds:.6f}" for seconds in times))


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # the caller reports the failure
        print(f"pyodbc-fetch: {error}", file=sys.stderr)
        sys.exit(1)
