# Fails when a 4 KiB page of the file holds both an executable LOAD segment's
# bytes and another LOAD segment's; reads the output of readelf -lW.
function hex(text,    value, i) {
    value = 0
    for (i = 3; i <= length(text); i++)
        value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
    return value
}
function page(offset) { return int(offset / 4096) }
$1 == "LOAD" {
    first = page(hex($2))
    last = page(hex($2) + hex($5) - 1)
    executable = index($0, " R E ") > 0
    n++
    firsts[n] = first; lasts[n] = last; exec[n] = executable
}
END {
    status = 0
    for (i = 1; i <= n; i++) {
        for (j = 1; j <= n; j++) {
            if (exec[i] && !exec[j] && firsts[i] <= lasts[j] && firsts[j] <= lasts[i]) {
                printf "LOAD segments %d (code) and %d share file pages %d to %d\n", i, j, firsts[i], lasts[i]
                status = 1
            }
        }
    }
    exit status
}
