@echo off
rem Stands in for the firmware update. It flashes nothing, and leaves a mark in the folder that it runs in.
echo UpdateFpgaSilent> updated.log
if defined SIMULATED_UPDATE_RESULT exit /b %SIMULATED_UPDATE_RESULT%
exit /b 0
