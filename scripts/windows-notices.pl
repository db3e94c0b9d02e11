#!/usr/bin/perl
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the notices of a Windows program of ours, one text that names every
# part linked into it, each with its licence:
#     windows-notices.pl TITLE PROGRAM MAP QT_PREFIX >NOTICES.txt
# MAP is the linker's map of PROGRAM, which names every archive it took code
# from. Of the Windows Qt (QT_PREFIX, scripts/lib/build-windows-qt.sh): its modules
# and plugins that the map names, and the third-party parts of its source as
# Qt's own qt_attribution.json files describe them (read through
# qtattributionsscanner), those that hold a file the Qt build compiled or
# included (QT_PREFIX/source-files): a part that a switch leaves out has no
# entry. Every other archive comes from a Debian package (MinGW-w64's runtime,
# GCC's libstdc++ and libgcc): one entry for each copyright file, with its text.
use strict;
use warnings;
use Cwd qw(abs_path);
use Encode qw(decode);
use File::Temp qw(tempdir);
use JSON::PP;

my ($title, $program, $map, $qt) = @ARGV;
die "usage: windows-notices.pl TITLE PROGRAM MAP QT_PREFIX\n" unless defined $qt;
$qt = abs_path($qt);
my $scanner = '/usr/lib/qt6/libexec/qtattributionsscanner';

sub slurp {
    my ($file) = @_;
    open(my $in, '<:raw', $file) or die "windows-notices: $file: $!\n";
    local $/;
    my $text = <$in>;
    close $in;
    # The texts in UTF-8; the odd one in Latin-1.
    $text = eval { decode('UTF-8', $text, Encode::FB_CROAK) } // decode('ISO-8859-1', $text);
    $text =~ s/\r\n/\n/g;
    $text =~ s/\s+\z/\n/;
    return $text;
}

# The archives the map names, as "archive(member)", each member it took; but
# our own, in the program's build folder (relative ones are there too).
my %archives;
my $build = abs_path($map) =~ s{/[^/]*$}{}r;
open(my $in, '<', $map) or die "windows-notices: $map: $!\n";
while (<$in>) {
    while (m{(?:^|\s)(/[^\s()]+\.a)\([^()\s]+\)}g) {
        my $archive = abs_path($1) // $1;
        $archives{$archive} = 1 unless index($archive, "$build/") == 0;
    }
}
close $in;

my @entries;    # [name, licence, text]

# Qt: its modules and plugins, under the licence Qt is used under here.
my @modules = sort map { m{^\Q$qt\E/lib/libQt6(\w+)\.a$} && $1 !~ /^Bundled/ ? "Qt $1" : () } keys %archives;
my @plugins = sort map { m{^\Q$qt\E/plugins/\w+/lib(\w+)\.a$} ? "$1 plugin" : () } keys %archives;
if (@modules) {
    my $source = "$qt/source";
    my ($version) = slurp("$qt/source-package") =~ /^\S+_(\S+)/;
    my ($lgpl) = grep { -f } "$source/LICENSES/LGPL-3.0-only.txt", "$source/LICENSE.LGPL3";
    push @entries, ["Qt (" . join(', ', @modules, @plugins) . "), Debian's qt6-base $version",
        'LGPL-3.0-only', "Copyright (C) The Qt Company Ltd. and other contributors.\n"
            . "Qt is used here under the GNU Lesser General Public License, version 3, which adds\n"
            . "permissions to the GNU General Public License, version 3 (LICENSE.txt).\n\n"
            . slurp($lgpl)];

    # Its third-party parts that the build has.
    my %compiled = map { chomp; $_ => 1 } do {
        open(my $files, '<', "$qt/source-files") or die "windows-notices: $qt/source-files: $!\n";
        <$files>;
    };
    my $scratch = tempdir(CLEANUP => 1);
    system($scanner, '--output-format', 'json', '--silent', '-o', "$scratch/parts.json", $source) == 0
        or die "windows-notices: $scanner failed\n";
    my $parts = JSON::PP->new->decode(slurp("$scratch/parts.json"));
    for my $part (sort { lc $a->{Name} cmp lc $b->{Name} || $a->{Id} cmp $b->{Id} } @$parts) {
        (my $dir = abs_path($part->{Path})) =~ s{^\Q$source\E/?}{};
        # Its files, or its whole folder; relative to the folder, "../" and all.
        my @paths = map { my $p = abs_path("$source/$dir/$_") // "$source/$dir/$_"; $p =~ s{^\Q$source\E/}{}; $p }
            split ' ', ($part->{Files} // '');
        # A data file of a part counts by its stem: the build compiles what a
        # generator made of it (WebGradients' webgradients.css, made into
        # src/gui/painting/webgradients.cpp).
        my @stems = map { m{([^/]+)\.\w+$} && !/\.(c|cc|cpp|cxx|h|hpp|mm)$/ ? $1 : () } @paths;
        @paths = ($dir) unless @paths;
        next unless grep {
            my $f = $_;
            (grep { $f eq $_ || index($f, "$_/") == 0 } @paths)
                || (grep { $f =~ m{(?:^|/)\Q$_\E\.(c|cc|cpp|cxx)$} } @stems)
        } keys %compiled;
        my @licences = @{ $part->{LicenseFiles} // [] };
        @licences = ($part->{LicenseFile}) if !@licences && ($part->{LicenseFile} // '') ne '';
        # A part that names no file has the texts of its licences' identifiers;
        # one that names neither (public domain, in Qt 6.4) has its statement
        # alone, under the copyright.
        @licences = map { "$source/LICENSES/$_.txt" } grep { !/^(AND|OR|WITH)$/ } split /[\s()]+/,
            $part->{LicenseId} // '' if !@licences;
        my $copyright = $part->{Copyright} // '';
        $copyright = slurp($part->{CopyrightFile}) if $copyright eq '' && ($part->{CopyrightFile} // '') ne '';
        $copyright =~ s/\s+\z/\n/;
        my $name = $part->{Name} . (($part->{Version} // '') ne '' ? " $part->{Version}" : '');
        push @entries, [$name, ($part->{LicenseId} // '') ne '' ? $part->{LicenseId} : $part->{License},
            "In Qt's source: $dir" . ($part->{Files} ? " ($part->{Files})" : '') . "\n"
                . ($copyright ne '' ? "$copyright\n" : '') . join("\n", map { slurp($_) } @licences)];
    }
}

# Everything else: the Debian packages the archives come from, one entry for
# each copyright file (GCC's packages share one).
my @others = sort grep { index($_, "$qt/") != 0 } keys %archives;
if (@others) {
    my %owner;
    open(my $search, '-|', 'dpkg', '-S', @others) or die "windows-notices: dpkg -S: $!\n";
    while (<$search>) {
        $owner{$2} = $1 if /^([^:\s]+)(?::\S+)?: (\S+)$/;
    }
    close $search;
    my (%by_copyright, %source_of);
    for my $archive (@others) {
        my $package = $owner{$archive} or die "windows-notices: no Debian package holds $archive\n";
        my $copyright = abs_path("/usr/share/doc/$package/copyright");
        push @{ $by_copyright{$copyright}{$package} }, $archive =~ s{.*/}{}r;
    }
    for my $copyright (sort keys %by_copyright) {
        my %archives_of;    # by Debian source package and version
        for my $package (keys %{ $by_copyright{$copyright} }) {
            my ($version, $source) = split /\t/,
                `dpkg-query -W -f='\${Version}\t\${source:Package}' $package`;
            push @{ $archives_of{"$source $version"} }, @{ $by_copyright{$copyright}{$package} };
        }
        my @names = map { "$_: " . join(', ', sort @{ $archives_of{$_} }) } sort keys %archives_of;
        push @entries, ["Debian's " . join('; ', @names), "Debian's copyright file, below",
            slurp($copyright)];
    }
}

binmode STDOUT, ':encoding(UTF-8)';
my $rule = '=' x length $title;
print "$title\n$rule\n\n";
print "$program is made of Kovrane's own code (LICENSE.txt, GPL-3.0-or-later) and\n"
    . "the parts below, each under its licence. README.txt says where the source of\n"
    . "all of it is.\n\nContents\n\n";
printf "%2d. %s [%s]\n", $_ + 1, $entries[$_][0], $entries[$_][1] for 0 .. $#entries;
for my $i (0 .. $#entries) {
    my $heading = sprintf '%d. %s', $i + 1, $entries[$i][0];
    print "\n\n$heading\n", '-' x length($heading), "\n\nLicence: $entries[$i][1]\n\n$entries[$i][2]";
}
