# Run as a test when a test tool is missing: fails, naming what to install.
message(FATAL_ERROR "missing test tools: ${TOOLS}\n"
                    "install them, then configure again; on Debian: apt-get install ${PACKAGES}")
