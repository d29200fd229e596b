"""CHIRP's generic CSV driver on our files, for the fleet tests.

  chirp_csv.py load CSV   prints each channel CHIRP reads as
                          number|name|freq Hz|duplex|offset Hz|mode, then
                          each of CHIRP's complaints as error|TEXT
  chirp_csv.py save CSV   saves a plan of a few HF channels as CHIRP does
Exit code 3 when CHIRP cannot be imported.
"""
import builtins
import sys

try:
    from chirp import chirp_common
    from chirp.drivers import generic_csv
except ImportError as e:
    print("chirp is not installed: %s" % e, file=sys.stderr)
    sys.exit(3)


def _open(name, mode="r", *args, **kwargs):
    # This CHIRP opens with "rU", which Python 3.11 refuses.
    return builtins.open(name, mode.replace("U", ""), *args, **kwargs)


generic_csv.open = _open


def load(path):
    radio = generic_csv.CSVRadio(path)
    for mem in radio.get_memories():
        if mem.empty:
            continue
        print("%d|%s|%d|%s|%d|%s" % (mem.number, mem.name, mem.freq,
                                     mem.duplex, mem.offset, mem.mode))
    for error in radio.errors:
        print("error|%s" % error)


def save(path):
    radio = generic_csv.CSVRadio(None)
    plan = [
        # number, name, freq, duplex, offset, mode, comment
        (1, "Harbour", 4125000, "off", 0, "USB", ""),
        (2, "SHIP 2", 8291000, "split", 8294000, "LSB", "power=low"),
        (3, "Net", 14300000, "", 0, "CW", "nightly net"),
        (10, "PACTOR", 10145000, "", 0, "DIG", ""),
    ]
    for number, name, freq, duplex, offset, mode, comment in plan:
        mem = chirp_common.Memory()
        mem.number = number
        mem.name = name
        mem.freq = freq
        mem.duplex = duplex
        mem.offset = offset
        mem.mode = mode
        mem.comment = comment
        radio.set_memory(mem)
    radio.erase_memory(0)  # the driver's own example channel
    radio.save(path)


if __name__ == "__main__":
    {"load": load, "save": save}[sys.argv[1]](sys.argv[2])
