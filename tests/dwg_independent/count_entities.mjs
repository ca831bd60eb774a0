// Entity counts per kind of each DWG named on the command line, as read by the independent
// reader (the npm package @mlightcad/libredwg-web, a WebAssembly build of an open DWG library).
// Prints one JSON object: {"<file>": {"counts": {"LINE": 12, ...}} or {"error": "..."}}.
// Kinds are DXF entity names; every entity of the drawing counts, in any block, with the
// vertices, attributes and sequence ends of polylines and inserts. Block begin and end marks
// do not count.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Dwg_File_Type, Dwg_Object_Type, LibreDwg } from '@mlightcad/libredwg-web';

const here = dirname(fileURLToPath(import.meta.url));

// The library's type names where the DXF name differs.
const dxfNames = {
  VERTEX_2D: 'VERTEX', VERTEX_3D: 'VERTEX', VERTEX_MESH: 'VERTEX', VERTEX_PFACE: 'VERTEX',
  VERTEX_PFACE_FACE: 'VERTEX',
  POLYLINE_2D: 'POLYLINE', POLYLINE_3D: 'POLYLINE', POLYLINE_PFACE: 'POLYLINE', POLYLINE_MESH: 'POLYLINE',
  DIMENSION_ORDINATE: 'DIMENSION', DIMENSION_LINEAR: 'DIMENSION', DIMENSION_ALIGNED: 'DIMENSION',
  DIMENSION_ANG3PT: 'DIMENSION', DIMENSION_ANG2LN: 'DIMENSION', DIMENSION_RADIUS: 'DIMENSION',
  DIMENSION_DIAMETER: 'DIMENSION', _3DFACE: '3DFACE', _3DSOLID: '3DSOLID', TABLE: 'ACAD_TABLE',
  PROXY_ENTITY: 'ACAD_PROXY_ENTITY', OLE2FRAME: 'OLE2FRAME', PDFUNDERLAY: 'PDFUNDERLAY',
};
const skipped = new Set(['BLOCK', 'ENDBLK', 'UNUSED']);

// The library reports on the console as it reads; keep stdout for the JSON.
const log = console.log;
console.log = (...args) => console.error(...args);

const lib = await LibreDwg.create(join(here, 'node_modules/@mlightcad/libredwg-web/wasm/'));
const result = {};
for (const file of process.argv.slice(2)) {
  try {
    const data = lib.dwg_read_data(readFileSync(file), Dwg_File_Type.DWG);
    if (data === undefined || data === 0) {
      result[file] = { error: 'the library could not read the file' };
      continue;
    }
    const counts = {};
    for (const [key, value] of Object.entries(Dwg_Object_Type)) {
      if (typeof value !== 'number' || !key.startsWith('DWG_TYPE_')) continue;
      const name = key.slice('DWG_TYPE_'.length);
      if (skipped.has(name)) continue;
      const n = lib.dwg_getall_entity_by_type(data, value).length;
      if (n === 0) continue;
      const kind = dxfNames[name] ?? name;
      counts[kind] = (counts[kind] ?? 0) + n;
    }
    lib.dwg_free(data);
    result[file] = { counts: Object.fromEntries(Object.entries(counts).sort()) };
  } catch (e) {
    result[file] = { error: String(e && e.message ? e.message : e) };
  }
}
log(JSON.stringify(result, null, 1));
