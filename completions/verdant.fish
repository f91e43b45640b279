# Fish completion of verdant: its commands, the criteria of search, the
# record kinds of add, the options and the values of --format. Installed in
# share/fish/vendor_completions.d, where fish looks for it.

# The words after verdant that are no option nor an option's value: the
# command and its operands.
function __verdant_operands
    set -l words (commandline -opc)
    set -e words[1]
    set -l value_next 0
    for word in $words
        if test $value_next = 1
            set value_next 0
            continue
        end
        switch $word
            case -C --data --format
                set value_next 1
            case '-*'
            case '*'
                echo $word
        end
    end
end

function __verdant_wants_command
    test (count (__verdant_operands)) -eq 0
end

# Where a criterion of search begins: after name, uses and light comes a
# TEXT, after height two bounds.
function __verdant_wants_criterion
    set -l operands (__verdant_operands)
    test "$operands[1]" = search; or return 1
    set -l waiting 0
    for word in $operands[2..-1]
        if test $waiting -gt 0
            set waiting (math $waiting - 1)
            continue
        end
        switch $word
            case name uses light
                set waiting 1
            case height
                set waiting 2
        end
    end
    test $waiting -eq 0
end

function __verdant_wants_kind
    set -l operands (__verdant_operands)
    test "$operands[1]" = add; and test (count $operands) -eq 1
end

function __verdant_wants_file
    set -l operands (__verdant_operands)
    test "$operands[1]" = add; and test (count $operands) -eq 2
end

complete -c verdant -f
complete -c verdant -s C -l data -x -a '(__fish_complete_directories)' -d 'use the data files in DIR'
complete -c verdant -l format -x -a 'tsv csv json' -d 'print, or for add read, records in FORMAT'
complete -c verdant -l count -d 'one row of counts instead of the records'
complete -c verdant -l dry-run -d 'let add check and say what it would add'
complete -c verdant -l fix -d 'let check mend what it can'
complete -c verdant -s h -l help -d 'show the help'
complete -c verdant -s V -l version -d 'show the version'
complete -c verdant -n __verdant_wants_command -a init -d 'copy the sample database'
complete -c verdant -n __verdant_wants_command -a search -d 'the plants every criterion finds'
complete -c verdant -n __verdant_wants_command -a show -d 'the growing notes of plants'
complete -c verdant -n __verdant_wants_command -a list -d 'every plant\'s growing notes'
complete -c verdant -n __verdant_wants_command -a add -d 'append records in bulk'
complete -c verdant -n __verdant_wants_command -a check -d 'find what would stop the program'
complete -c verdant -n __verdant_wants_criterion -a 'name uses light height'
complete -c verdant -n __verdant_wants_kind -a 'sort cultural'
complete -c verdant -n __verdant_wants_file -F
