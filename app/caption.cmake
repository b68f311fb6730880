# The experiment window's title, a build setting; the browser build (web/) titles its page with
# the same.
set(TINTMETER_CAPTION
    "色の恒常性錯視の閾値測定（恒常法）（イチゴ・マゼンタ被覆版）　tintmeter 2026"
    CACHE STRING "Title of the experiment window")
