@echo off
rem backup.bat - copy a folder into a dated backup folder.
:: Usage: backup.bat SOURCE [TARGET]
setlocal enabledelayedexpansion

if "%~1"=="" (
    echo usage: %~nx0 SOURCE [TARGET]
    exit /b 2
)
set "SOURCE=%~1"
set "TARGET=%~2"
if not defined TARGET set "TARGET=%USERPROFILE%\Backups"

REM The date as YYYY-MM-DD, whatever the locale prints.
for /f "tokens=2 delims==" %%i in ('wmic os get localdatetime /value') do set "NOW=%%i"
set "STAMP=!NOW:~0,4!-!NOW:~4,2!-!NOW:~6,2!"
set "REMOTE=%TARGET%\%STAMP%"

if not exist "%SOURCE%\" (
    echo %SOURCE% is not a folder 1>&2
    exit /b 1
)
if exist "%REMOTE%" goto :copy
mkdir "%REMOTE%" || goto :fail

:copy
robocopy "%SOURCE%" "%REMOTE%" /E /NP /R:1 /W:1
if %errorlevel% geq 8 goto :fail
echo Backed up to %REMOTE%
endlocal
goto :eof

:fail
echo Backup failed.
exit /b 1
