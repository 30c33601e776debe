# Compares a fresh run's golden text with the stored one (format.awk's
# lines) and says where they part: the first dump whose world differs (its
# time and each differing field, stored -> fresh), the first shot whose
# picture differs, and the end (status, stderr). Prints nothing and exits 0
# when they are the same, else exits 1.
# Usage: awk -f diff.awk STORED FRESH

# Reads file's records: head[file, n] the record's first line, and for a
# dump its field lines as rows[file, n] (joined by newlines).
function load(file,    n, line) {
    n = 0
    while ((getline line < file) > 0) {
        if (substr(line, 1, 2) == "  ")
            rows[file, n] = rows[file, n] "\n" substr(line, 3)
        else
            head[file, ++n] = line
    }
    close(file)
    return n
}

# Applies a dump's changed fields to the world of side (1 stored, 2 fresh).
function apply(side, text,    count, i, line, space) {
    count = split(text, lines, "\n")
    for (i = 1; i <= count; i++) {
        line = lines[i]
        if (line == "")
            continue
        space = index(line, " ")
        name = substr(line, 1, space - 1)
        world[side, name] = substr(line, space + 1)
        known[name] = 1
    }
}

function kindOf(line) { return substr(line, 1, index(line " ", " ") - 1) }

BEGIN {
    stored = ARGV[1]
    fresh = ARGV[2]
    ARGV[1] = ARGV[2] = ""
    ns = load(stored)
    nf = load(fresh)
    n = ns < nf ? ns : nf
    differs = 0
    for (i = 1; i <= n; i++) {
        a = head[stored, i]
        b = head[fresh, i]
        ka = kindOf(a)
        kb = kindOf(b)
        if (ka != kb) {
            # The runs no longer go step for step: nothing after compares.
            print "  record " i ": stored has \"" a "\", the fresh run \"" b "\""
            differs = 1
            break
        }
        if (ka == "dump") {
            apply(1, rows[stored, i])
            apply(2, rows[fresh, i])
            if (dumpSaid)
                continue
            list = ""
            fields = 0
            if (a != b)
                list = "t " substr(a, 6) " -> " substr(b, 6)
            for (name in known) {
                if (world[1, name] == world[2, name])
                    continue
                fields++
                if (fields <= 12)
                    changed[fields] = name " " world[1, name] " -> " world[2, name]
            }
            if (list == "" && fields == 0)
                continue
            # In the order of the names, so the message reads the same each time.
            for (x = 2; x <= (fields < 12 ? fields : 12); x++)
                for (y = x; y > 1 && changed[y - 1] > changed[y]; y--) {
                    swap = changed[y]
                    changed[y] = changed[y - 1]
                    changed[y - 1] = swap
                }
            for (x = 1; x <= fields && x <= 12; x++)
                list = list (list == "" ? "" : "; ") changed[x]
            if (fields > 12)
                list = list "; and " (fields - 12) " more fields"
            print "  first differing dump, at " substr(a, 6) " ms: " list
            dumpSaid = differs = 1
        } else if (ka == "shot") {
            if (a != b && !shotSaid) {
                split(a, sa, " ")
                split(b, sb, " ")
                if (sa[2] != sb[2])
                    print "  first differing shot: stored \"" a "\", the fresh run \"" b "\""
                else
                    print "  first differing shot: the one due at " sa[2] " ms, MD5 " sa[3] " -> " sb[3]
                shotSaid = differs = 1
            }
        } else if (a != b) {
            print "  " a " -> " b
            differs = 1
        }
    }
    if (ns != nf) {
        print "  stored has " ns " records, the fresh run " nf " (last stored \"" head[stored, ns] "\", last fresh \"" head[fresh, nf] "\")"
        differs = 1
    }
    exit differs
}
