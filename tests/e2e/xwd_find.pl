#!/usr/bin/env perl
# Prints "X,Y" of the first pixel of colour RRGGBB in an X server's screen dump (Xvfb -fbdir
# writes one, XWD format, 24 or 32 bits a pixel), or nothing.
#   xwd_find.pl FILE RRGGBB
use strict;
use warnings;
my ($file, $hex) = @ARGV;
open(my $fh, '<:raw', $file) or exit 0;
local $/;
my $d = <$fh>;
my @h = unpack('N25', $d);
my ($size, $width, $height, $order, $bpp, $line, $ncolors) = @h[0, 4, 5, 7, 11, 12, 19];
exit 0 unless $bpp == 32 || $bpp == 24;
my $base = $size + 12 * $ncolors;
my ($r, $g, $b) = map { hex } unpack('(A2)3', $hex);
# Least significant byte first: blue, green, red.
my $want = $order == 0 ? pack('C3', $b, $g, $r) : pack('C3', $r, $g, $b);
my $step = $bpp / 8;
for my $y (0 .. $height - 1) {
    my $row = substr($d, $base + $y * $line, $width * $step);
    my $at = 0;
    while (($at = index($row, $want, $at)) >= 0) {
        my $i = $order == 0 ? $at : $at - ($step - 3);
        if ($i >= 0 && $i % $step == 0) {
            print int($i / $step), ",$y\n";
            exit 0;
        }
        $at++;
    }
}
exit 0
