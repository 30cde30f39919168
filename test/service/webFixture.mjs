// Loads a fixture of the front end's tests (a TypeScript module of plain data under web/) so that the fake
// service answers the very data the front end's own tests use. TypeScript's own transpiler, from the front
// end's packages, strips the types; the module must import nothing but types.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../web');
const typescript = createRequire(path.join(web, 'package.json'))('typescript');

/** The export `name` of the fixture at `file` (relative to web/). */
export async function webFixture(file, name) {
  const source = readFileSync(path.join(web, file), 'utf8');
  const { outputText } = typescript.transpileModule(source, {
    compilerOptions: { module: typescript.ModuleKind.ESNext, target: typescript.ScriptTarget.ES2020 },
  });
  const module = await import('data:text/javascript;base64,' + Buffer.from(outputText).toString('base64'));
  return module[name];
}
