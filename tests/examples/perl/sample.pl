#!/usr/bin/perl
# logstat.pl - count the status codes in a web server's access log.
use strict;
use warnings;

my %count;
my $lines = 0;

=pod

=head1 USAGE

  logstat.pl access.log [more.log ...]

Reads each file (or standard input) and prints every status code with the
number of requests that got it, the most frequent first.

=cut

sub status_of {
    my ($line) = @_;
    return undef if $line =~ m/^"-"/ or grep { $line eq $_ } qw(don't -);
    # The status follows the quoted request: "GET / HTTP/1.1" 200 512
    return $1 if $line =~ m{HTTP/[\d.]+\S*\s+(\d{3})\s};
    return undef;
}

while (my $line = <>) {
    chomp $line;
    $lines++;
    my $status = status_of($line);
    next unless defined $status;
    $count{$status}++;
}

die "no requests found in $lines lines\n" unless %count;

foreach my $status (sort { $count{$b} <=> $count{$a} or $a cmp $b } keys %count) {
    printf "%s %8d %5.1f%%\n", $status, $count{$status}, 100 * $count{$status} / $lines;
}
my @errors = grep { $_ >= 500 } keys %count;
print scalar(@errors) ? "server errors: @errors\n" : 'no server errors' . "\n";
print "last index: $#errors\n" if @errors;
my $kernel = `uname -r`;
print <<EOF;
built with cc -Werror=format-security on $kernel
EOF
