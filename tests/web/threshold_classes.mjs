// Classes of simulated observers for the threshold page, as labelled lines (NAME: NNNNNNYNYYYYY),
// drawn from a seeded generator so a class is the same on every run and in every browser: the
// page's test compares the page's report for them with the command's, and
// bench/threshold_page.mjs times the page over the largest.

// mulberry32: small, and the same numbers in Node as anywhere.
function generator(seed) {
    let state = seed >>> 0;
    return () => {
        state = (state + 0x6D2B79F5) >>> 0;
        let t = Math.imul(state ^ (state >>> 15), 1 | state);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

const name = (o, observers) => 's' + String(o).padStart(Math.max(2, String(observers).length), '0');

function run(random, yes) {
    let line = '';
    for (let level = 0; level <= 60; level += 5) {
        line += random() < yes(level) ? 'Y' : 'N';
    }
    return line;
}

// As the plugin's data-only simulation makes a class: each observer answers "green" (Y) with
// P = 1/(1+exp(-(level-30)/6)), every level once a run. A curve this steep, with few runs, gives
// many bootstrap data sets that are the observed answers moved by a level, whose deviance ties
// the observed one but for the last bit, which the command and the page once rounded apart.
export function pluginClass(seed, observers, runs, labelled = true) {
    const random = generator(seed);
    let text = '';
    for (let o = 1; o <= observers; ++o) {
        for (let r = 0; r < runs; ++r) {
            text += (labelled ? `${name(o, observers)}: ` : '') +
                run(random, level => 1 / (1 + Math.exp(-(level - 30) / 6))) + '\n';
        }
    }
    return text;
}

// A class whose observers differ, as the mixed model takes them: each one's logistic has its own
// threshold, normal about 30 levels with a spread of `spread`, and its own scale, 6 levels times
// e to a normal of sd 0.3 (slopes from about half to twice the typical one). runsOf(o) gives
// observer o's number of runs, so a class may hold an observer of one run. With `jitter`, each
// observer's logit at each level is moved once more by a normal of that sd: observers who vary
// from level to level more than their curve allows, overdispersed.
export function differingClass(seed, observers, runsOf, { spread = 4, jitter = 0 } = {}) {
    const random = generator(seed);
    const normal = () => { // Box-Muller; 1 - u keeps the logarithm finite
        const u = 1 - random(), v = random();
        return Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * v);
    };
    let text = '';
    for (let o = 1; o <= observers; ++o) {
        const threshold = 30 + spread * normal();
        const scale = 6 * Math.exp(0.3 * normal());
        const runs = typeof runsOf === 'function' ? runsOf(o) : runsOf;
        const shifts = new Map();
        for (let level = 0; level <= 60; level += 5) {
            shifts.set(level, jitter > 0 ? jitter * normal() : 0);
        }
        for (let r = 0; r < runs; ++r) {
            text += `${name(o, observers)}: ` +
                run(random, level => 1 / (1 + Math.exp(-(level - threshold) / scale - shifts.get(level)))) +
                '\n';
        }
    }
    return text;
}
