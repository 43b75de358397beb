// The processor time the page's program has spent: the thread of the Web
// Worker it runs in, among the browser's processes, read from /proc (user
// and system time). It grows only while the program runs its ticks, so a
// frame that stays while it grows by many ticks' worth is stopped, however
// busy the machine; a clock's quiet would take a held-up program for one.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';

// Each engine's name for a dedicated worker's thread (its 15-character comm).
const kWorkerThreads = { chromium: 'DedicatedWorker', firefox: 'DOM Worker', webkit: 'WebCore: Worker' };
const kTicksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString()) || 100;
const kLookAgainMs = 2000;

function read(path) {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return ''; // gone meanwhile
  }
}

// The fields after a /proc stat line's name, which may hold anything.
const fieldsOf = (stat) => stat.slice(stat.lastIndexOf(')') + 2).split(' ');

// `root` and every process under it.
function processesUnder(root) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = read(`/proc/${name}/stat`);
    if (!stat) continue;
    const parent = Number(fieldsOf(stat)[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
  }
  const found = [root];
  for (let i = 0; i < found.length; ++i) found.push(...(children.get(found[i]) ?? []));
  return found;
}

// The stat files of the `engine`'s worker threads under the process `root`
// (a page's own worker, and any service worker's).
function workerThreads(engine, root) {
  const found = [];
  for (const pid of processesUnder(root)) {
    let tasks = [];
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const task of tasks) {
      if (read(`/proc/${pid}/task/${task}/comm`).trim() === kWorkerThreads[engine]) {
        found.push(`/proc/${pid}/task/${task}/stat`);
      }
    }
  }
  return found;
}

// The processor time, in milliseconds, of an engine's workers under the
// browser process `root`. Reading all of /proc at every look would slow the
// looks down, so the threads are looked for again only every few seconds,
// for a worker that started since. A thread that has ended keeps the time
// it spent, so the clock never goes back.
export class WorkerClock {
  constructor(engine, root) {
    this.engine = engine;
    this.root = root;
    this.spent = new Map(); // a thread's stat file, and its last reading in clock ticks
    this.lookedAt = -Infinity;
  }

  now() {
    if (performance.now() - this.lookedAt > kLookAgainMs) {
      for (const thread of workerThreads(this.engine, this.root)) if (!this.spent.has(thread)) this.spent.set(thread, 0);
      this.lookedAt = performance.now();
    }
    let ticks = 0;
    for (const [thread, last] of this.spent) {
      const stat = read(thread);
      if (stat) {
        const fields = fieldsOf(stat);
        this.spent.set(thread, Number(fields[11]) + Number(fields[12])); // utime, stime
      }
      ticks += this.spent.get(thread) ?? last;
    }
    return (ticks * 1000) / kTicksPerSecond;
  }
}
