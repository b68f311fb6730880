# The program's version, one place for every build: the desktop project takes it (and with it
# the Debian package, the software-centre metadata and the Windows version block), and so does
# the browser build. Included before project(), so it needs nothing a project sets up.
set(tintmeter_version 1.0.0.0)

# npm's versions have three numbers, so the jsPsych plugin's is the first three of the
# program's: a release that changes only the fourth is the same package to npm.
string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" tintmeter_npm_version ${tintmeter_version})
