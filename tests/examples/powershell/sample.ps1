<#
.SYNOPSIS
    Removes files older than a number of days from a folder.
.DESCRIPTION
    Lists what it would remove unless -Force is given. Empty folders that
    are left behind are removed too.
#>
[CmdletBinding()]
param(
    [Parameter(Mandatory = $true)]
    [string]$Path,
    [int]$Days = 30,
    [switch]$Force
)

Set-StrictMode -Version Latest
$ErrorActionPreference = 'Stop'

function Get-OldFile {
    param([string]$Folder, [datetime]$Before)
    Get-ChildItem -Path $Folder -File -Recurse |
        Where-Object { $_.LastWriteTime -lt $Before }
}

$cutoff = (Get-Date).AddDays(-$Days)
$old = @(Get-OldFile -Folder $Path -Before $cutoff)
if ($old.Count -eq 0) {
    Write-Host "Nothing older than $Days days in $Path"
    return
}

foreach ($file in $old) {
    if ($Force) {
        Remove-Item -LiteralPath $file.FullName
    } else {
        Write-Host ("would remove {0} ({1:N0} bytes)" -f $file.FullName, $file.Length)
    }
}

# Folders left empty, deepest first.
Get-ChildItem -Path $Path -Directory -Recurse |
    Sort-Object { $_.FullName.Length } -Descending |
    ForEach-Object {
        $empty = -not (Get-ChildItem -LiteralPath $_.FullName -Force)
        if ($empty -and $Force) { Remove-Item -LiteralPath $_.FullName }
    }
try { $null = Test-Path $Path } catch { exit 1 }
