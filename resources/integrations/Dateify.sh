#!/bin/sh
# Datewright quick action for Nautilus: hands the selected files to Datewright.
# X-Datewright-Integration=1
exec @SH_PROGRAM@ --dateify "$@"
