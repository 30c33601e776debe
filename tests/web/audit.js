// The page audited by Lighthouse on Debian's Chromium (make test-web), as a
// phone (Lighthouse's mobile preset: a touch screen, a slow network and
// processor simulated) and as a desktop: accessibility and best practices
// must score 100 on both; performance and SEO are reported. Prints each
// score and every audit that cost points; status 1 if a required one is
// under 100.
//   node tests/web/audit.js SITE MODULES   (MODULES: the node_modules holding lighthouse)
'use strict';
const {execFile} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('./serve.js');

const [site, modules] = process.argv.slice(2).map(p => p && path.resolve(p));
if (!site || !modules) {
  console.error('usage: audit.js SITE MODULES');
  process.exit(2);
}
const cli = path.join(modules, 'lighthouse', 'cli', 'index.js');
const required = ['accessibility', 'best-practices'];
const reported = ['performance', 'seo'];

function lighthouse(url, preset, out) {
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // Chromium's sandbox refuses root
  const args = [cli, url, '--quiet', '--output=json', `--output-path=${out}`, `--chrome-flags=${flags.join(' ')}`,
                `--only-categories=${[...required, ...reported].join(',')}`, '--max-wait-for-load=30000'];
  if (preset === 'desktop') args.push('--preset=desktop');
  return new Promise((resolve, reject) => {
    execFile(process.execPath, args, {timeout: 120000, env: {...process.env,
      CHROME_PATH: process.env.CHROME_PATH || '/usr/bin/chromium'}}, (e, stdout, stderr) => {
      if (e) reject(new Error(`lighthouse (${preset}) failed: ${e.message}\n${stderr}`));
      else resolve(JSON.parse(fs.readFileSync(out, 'utf8')));
    });
  });
}

async function main() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'drevak-audit-'));
  const server = await serve(site, 0);
  let failed = 0;
  try {
    const url = `http://127.0.0.1:${server.address().port}/`;
    for (const preset of ['mobile', 'desktop']) {
      const report = await lighthouse(url, preset, path.join(tmp, `${preset}.json`));
      const scores = [...required, ...reported].map(id => {
        const category = report.categories[id];
        const score = category.score === null ? null : Math.round(category.score * 100);
        const lost = category.auditRefs.filter(ref => ref.weight > 0)
          .map(ref => report.audits[ref.id]).filter(a => a.score !== null && a.score < 1);
        return {id, score, lost};
      });
      for (const {id, score, lost} of scores) {
        const must = required.includes(id);
        const ok = !must || score === 100;
        if (!ok) failed++;
        console.log(`${ok ? 'ok  ' : 'FAIL'} lighthouse ${preset}: ${id} ${score}${must ? ' (must be 100)' : ''}` +
                    (lost.length ? `; lost on: ${lost.map(a => `${a.id} (${a.displayValue || a.score})`).join(', ')}` : ''));
      }
    }
  } finally {
    server.close();
    fs.rmSync(tmp, {recursive: true, force: true});
  }
  if (failed) {
    console.error(`audit.js: ${failed} required score(s) under 100`);
    process.exit(1);
  }
  console.log('audit.js: all required scores at 100');
}

main().catch(e => {
  console.error('audit.js:', e && e.stack || e);
  process.exit(1);
});
