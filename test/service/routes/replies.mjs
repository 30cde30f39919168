// What the route files answer alike: the refusals and the reading of an edit's body.
export const bad = (error) => ({ status: 400, body: { code: 'bad_request', error } });
export const notFound = { status: 404, body: { code: 'not_found' } };
export const done = { status: 204 };

/** The body's changes when every given field is one `fields` knows with a valid value, else the refusal. */
export function readChanges(body, fields) {
  if (body === null || typeof body !== 'object' || Array.isArray(body))
    return { refusal: bad('the body is not an object') };
  const changes = {};
  for (const [field, value] of Object.entries(body)) {
    if (!Object.hasOwn(fields, field)) return { refusal: bad(`${field} cannot be changed`) };
    if (!fields[field](value)) return { refusal: bad(`${field} is not valid`) };
    changes[field] = value;
  }
  return { changes };
}
