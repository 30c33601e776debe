# Writes one replay run as its golden text: every dump as "dump T" followed by
# the fields that changed since the dump before (all of them in the first),
# one "  name value" line each (player.x, enemies.3.health: objects by name,
# arrays by index); every shot as "shot T MD5" (T the time it was due) before
# the first dump at or after it; then "status N" and the run's stderr lines.
# Usage: awk -v shots=SHOTS -v status=N -v stderr=FILE -f format.awk DUMPS
# (SHOTS: "T MD5" lines in the order of T)

# Splits one dump line into field[name] = value, names in order in names[].
function flatten(s,    depth, pos, c, rest, token, value, d, name) {
    count = 0
    depth = 0
    pos = 1
    while (pos <= length(s)) {
        c = substr(s, pos, 1)
        if (c == "{" || c == "[") {
            depth++
            kind[depth] = c
            key[depth] = ""
            index_[depth] = 0
            pos++
            continue
        }
        if (c == "}" || c == "]") {
            depth--
            pos++
            continue
        }
        if (c == ",") {
            if (kind[depth] == "[")
                index_[depth]++
            pos++
            continue
        }
        rest = substr(s, pos)
        if (c == "\"") {
            match(rest, /^"([^"\\]|\\.)*"/)
            token = substr(rest, 1, RLENGTH)
            pos += RLENGTH
            if (kind[depth] == "{" && substr(s, pos, 1) == ":") {
                key[depth] = substr(token, 2, length(token) - 2)
                pos++
                continue
            }
            value = token
        } else {
            match(rest, /^[^],}]+/)
            value = substr(rest, 1, RLENGTH)
            pos += RLENGTH
        }
        name = ""
        for (d = 1; d <= depth; d++)
            name = name (d > 1 ? "." : "") (kind[d] == "{" ? key[d] : index_[d])
        names[++count] = name
        field[name] = value
    }
}

BEGIN {
    shotCount = 0
    while ((getline line < shots) > 0) {
        split(line, part, " ")
        shotTime[++shotCount] = part[1] + 0
        shotSum[shotCount] = part[2]
    }
    nextShot = 1
    first = 1
}

{
    flatten($0)
    t = field["t"] + 0
    while (nextShot <= shotCount && shotTime[nextShot] <= t) {
        print "shot " shotTime[nextShot] " " shotSum[nextShot]
        nextShot++
    }
    print "dump " t
    for (i = 1; i <= count; i++) {
        name = names[i]
        if (name == "t")
            continue
        if (first || !(name in last) || last[name] != field[name])
            print "  " name " " field[name]
        last[name] = field[name]
    }
    first = 0
}

END {
    for (; nextShot <= shotCount; nextShot++)
        print "shot " shotTime[nextShot] " " shotSum[nextShot]
    print "status " status
    while ((getline line < stderr) > 0)
        print "stderr " line
}
