# primes.jl - the primes below a bound, by the sieve of Eratosthenes.

"""
    sieve(n) -> Vector{Int}

All primes below `n`. Only odd numbers are stored, which halves the memory.
"""
function sieve(n::Integer)
    n <= 2 && return Int[]
    odd = trues(div(n - 1, 2))      # odd[i] stands for 2i + 1
    odd[1] = false                   # 1 is not prime
    i = 1
    while (2i + 1)^2 < n
        if odd[i]
            p = 2i + 1
            for j in div(p^2 - 1, 2):p:length(odd)
                odd[j] = false
            end
        end
        i += 1
    end
    return [2; [2k + 1 for k in eachindex(odd) if odd[k]]]
end

struct Stats
    count::Int
    largest::Union{Int,Nothing}
end

stats(ps) = Stats(length(ps), isempty(ps) ? nothing : last(ps))

module Report
    export show_stats
    show_stats(s) = println("$(s.count) primes, the largest $(s.largest)")
end

using .Report
let bound = 100
    ps = sieve(bound)
    show_stats(stats(ps))
    println(ps[1:min(end, 10)], isa(bound, Integer), false)
end
