// The fuzzers' random choices, from a seed, so that a seed always does the same.
export function seeded(seed) {
    let state = Number(seed) >>> 0;
    const random = () => {
        let mixed = (state = (state + 0x6d2b79f5) | 0);
        mixed = Math.imul(mixed ^ (mixed >>> 15), mixed | 1);
        mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), mixed | 61);
        return ((mixed ^ (mixed >>> 14)) >>> 0) / 2 ** 32;
    };
    const below = (limit) => Math.floor(random() * limit);
    return {
        below,
        chance: (probability) => random() < probability,
        pick: (list) => list[below(list.length)],
        // Runs one of the [weight, action] pairs.
        weighted(...choices) {
            let left = random() * choices.reduce((sum, [weight]) => sum + weight, 0);
            return choices.find(([weight]) => (left -= weight) < 0)[1]();
        },
    };
}
