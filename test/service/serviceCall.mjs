// One request to the fake service as a signed-in member, for the service's own
// tests: a JSON body when given, the answer's status and parsed body (undefined
// when it has none).
export async function callService(origin, token, method, path, body) {
  const response = await fetch(origin + path, {
    method,
    headers: {
      authorization: 'Bearer ' + token,
      ...(body === undefined ? {} : { 'content-type': 'application/json' }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : undefined };
}
