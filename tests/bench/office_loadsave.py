#!/usr/bin/python3
"""LibreOffice kept running: load and re-save a .docx through UNO.

Usage: office_loadsave.py FILE RUNS PROFILE_DIR
Starts a headless soffice with its own profile, connects once, then times
RUNS rounds of load (hidden) + store as "MS Word 2007 XML" + close, and prints
the median in milliseconds. Needs the Debian package python3-uno.
"""
import os, statistics, subprocess, sys, time
import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def main():
    path, runs, profile = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    pipe = "tessalybench%d" % os.getpid()
    office = subprocess.Popen(["soffice", "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                               "--headless", "--norestore", "--nologo",
                               "--accept=pipe,name=%s;urp;" % pipe])
    try:
        resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
        for _ in range(600):
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                time.sleep(0.1)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        src = uno.systemPathToFileUrl(path)
        out = uno.systemPathToFileUrl(path + ".resaved.docx")
        times = []
        for i in range(runs + 1):
            t = time.perf_counter()
            doc = desktop.loadComponentFromURL(src, "_blank", 0, (prop("Hidden", True),))
            doc.storeToURL(out, (prop("FilterName", "MS Word 2007 XML"),))
            doc.close(True)
            if i:  # the first round warms the instance up
                times.append((time.perf_counter() - t) * 1000)
        print("%.1f" % statistics.median(times))
        try:
            desktop.terminate()
        except Exception:
            pass
    finally:
        try:
            office.wait(20)
        except subprocess.TimeoutExpired:
            office.kill()


if __name__ == "__main__":
    main()
