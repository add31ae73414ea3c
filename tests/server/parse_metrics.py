"""Reads a Prometheus text exposition on standard input with the Prometheus client's own parser and
prints one line per sample: family type, sample name, labels as k=v joined by commas, value."""
import sys

from prometheus_client.parser import text_string_to_metric_families

for family in text_string_to_metric_families(sys.stdin.read()):
    for sample in family.samples:
        labels = ",".join(f"{k}={v}" for k, v in sorted(sample.labels.items()))
        print(f"{family.type}\t{sample.name}\t{labels}\t{sample.value:g}")
